#pragma once

#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tidewisp {

// A window that is created when first shown (its load step runs) and discarded whole when unloaded,
// so the next showing starts afresh. Closing it by its close box is the same as unloading it.
class FormBase : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void Form_Load() {}
    virtual void Form_Unload() {}

    bool isUnloaded() const { return unloaded_; }

    // Runs the unload step and discards the window.
    void unload() { close(); }

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!unloaded_) {
            unloaded_ = true;
            Form_Unload();
            emit unloaded();
        }
        event->accept();
    }

private:
    bool unloaded_ = false;
};

// The one instance of a secondary window: loaded on first showing, forgotten on unloading.
template <class W>
class WindowSlot
{
public:
    explicit WindowSlot(std::function<W*()> create) : create_(std::move(create)) {}

    // The loaded window, or null.
    W* get() const { return window_ && !window_->isUnloaded() ? window_.data() : nullptr; }
    bool isLoaded() const { return get() != nullptr; }
    bool isVisible() const { return get() && get()->isVisible(); }

    // Loads the window if needed (running its load step) and makes it visible.
    // Null when the load step unloaded the window again.
    W* show()
    {
        W* window = load();
        if (window && !window->isUnloaded())
            window->show();
        return get();
    }

    // Loads the window without showing it.
    W* load()
    {
        if (W* loaded = get())
            return loaded;
        W* window = create_();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window_ = window;
        window->Form_Load();
        return get();
    }

    void unload()
    {
        if (W* window = get())
            window->unload();
    }

    // Discards the window without its unload step: for the end of the program only.
    void destroy() { delete window_.data(); }

    // Show when hidden, unload when visible.
    void toggle()
    {
        if (isVisible())
            unload();
        else
            show();
    }

private:
    std::function<W*()> create_;
    QPointer<W> window_;
};

} // namespace tidewisp
