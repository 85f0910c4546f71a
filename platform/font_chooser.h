#pragma once

#include "platform/platform.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tidewisp {

// The font chooser: a family, one of the four style words and a size, with a sample. It keeps what the user has:
// a family name that is only drawn in a look-alike ("ＭＳ Ｐゴシック") is listed and chosen as written and comes back
// unchanged; every family offers all four styles, as the clock draws a missing bold or italic itself; sizes
// may have fractions (10.5). It offers no effects: the clock's texts have none.
class FontChooser : public QDialog
{
    Q_OBJECT
public:
    explicit FontChooser(const FontChoice& preset, QWidget* parent = nullptr);

    // What the boxes say now. A size box that names no size gives size 0: the caller keeps its own size.
    FontChoice choice() const;

    // The sizes the list offers, in points.
    static QList<double> listedSizes();

private:
    void buildControls();
    void fillFamilies(const QString& preset);
    void fillStyles();
    void fillSizes();
    void selectFamilyFor(const QString& text);
    void selectSizeFor(const QString& text);
    void updateSample();

    QLineEdit* familyEdit_ = nullptr;
    QListWidget* familyList_ = nullptr;
    QListWidget* styleList_ = nullptr;
    QLineEdit* sizeEdit_ = nullptr;
    QListWidget* sizeList_ = nullptr;
    QLabel* sample_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace tidewisp
