#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace wardpage {

// The gate page: asks for the password, opens the support page when it is right, and after the third wrong
// one tells the visitor to leave and takes the password box and the button away. The failure count lives as
// long as this object; nothing resets it.
class GatePage : public QWidget
{
public:
    explicit GatePage(QWidget* parent = nullptr);

    static constexpr int LockingFailures = 3;

    // How the page reaches the desktop; tests put their own in.
    // False when no browser could be started.
    std::function<bool(const QUrl&)> openUrl;
    std::function<void(const QString& text)> showMessage; // OK only, the page's own title

    // What the button does: checks the password in the box, unless the page is locked.
    void confirm();
    int failureCount() const { return failureCount_; }
    bool isLocked() const { return failureCount_ >= LockingFailures; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* prompt_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;
    QPushButton* confirmButton_ = nullptr;
    QWidget* noticeBox_ = nullptr;
    QLabel* notice_ = nullptr;
    QPlainTextEdit* noteArea_ = nullptr;

    int failureCount_ = 0;
    bool confirming_ = false;
};

} // namespace wardpage
