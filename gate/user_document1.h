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
class UserDocument1 : public QWidget
{
public:
    explicit UserDocument1(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QWidget* Shape1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* Text2 = nullptr;

    // How the page reaches the desktop; tests put their own in.
    std::function<void(const QUrl&)> openUrl;
    std::function<void(const QString& text)> showMessage; // OK only, the page's own title

    void Command1_Click();
    int failureCount() const { return failureCount_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int failureCount_ = 0;
};

} // namespace wardpage
