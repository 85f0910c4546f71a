#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tidewisp {

// The one instance of a secondary window: made when first shown, discarded whole when closed, so the next showing
// starts afresh from the model.
template <class W> class SingleWindow
{
public:
    explicit SingleWindow(std::function<W*()> create) : create_(std::move(create)) {}
    ~SingleWindow() { destroy(); }
    SingleWindow(const SingleWindow&) = delete;
    SingleWindow& operator=(const SingleWindow&) = delete;

    // The open window, or null.
    W* get() const { return isOpen() ? window_.data() : nullptr; }
    bool isOpen() const
    {
        return window_ && !(window_->isHidden() && window_->testAttribute(Qt::WA_WState_ExplicitShowHide));
    }
    bool isVisible() const { return window_ && window_->isVisible(); }

    // Makes the window if needed and shows it.
    W* show()
    {
        W* window = make();
        window->show();
        return window;
    }

    // Makes the window if needed, without showing it.
    W* make()
    {
        // A window closed a moment ago waits for its deletion at the next event loop pass; it is gone for the user.
        if (window_ && window_->isHidden() && window_->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            window_->deleteLater();
            window_ = nullptr;
        }
        if (!window_) {
            W* window = create_();
            window->setAttribute(Qt::WA_DeleteOnClose);
            window_ = window;
        }
        return window_.data();
    }

    void close()
    {
        if (window_)
            window_->close();
    }

    // Show when hidden, close when visible.
    void toggle()
    {
        if (isVisible())
            close();
        else
            show();
    }

    // Discards the window without its close step: for the end of the program only.
    void destroy() { delete window_.data(); }

private:
    std::function<W*()> create_;
    QPointer<W> window_;
};

} // namespace tidewisp
