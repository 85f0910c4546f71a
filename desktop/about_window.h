#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tidewisp {

class Platform;

// The About window: product, maker, version, our support addresses with a button each, and the help
// document in its menu.
class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AboutWindow(Platform& platform, QWidget* parent = nullptr);

signals:
    // The support site or a mail to support was opened; the user has left to ask us, so the settings dialog
    // closes too.
    void supportContacted();

private:
    void buildClient(QWidget* client);
    void showSite();
    void sendMail();
    void openHelp();

    Platform& platform_;
    QLineEdit* siteEdit_ = nullptr;
    QPushButton* showSiteButton_ = nullptr;
    QLineEdit* mailEdit_ = nullptr;
    QPushButton* sendMailButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

} // namespace tidewisp
