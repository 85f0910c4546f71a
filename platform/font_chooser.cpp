/*
 * Builds a font dialog whose family and size each have an edit box above a list, beside a list of
 * the four bold and italic styles, with a sample label below. Each box and its list keep each
 * other in step: typing selects the matching list row with the list's signals blocked, and picking
 * a row writes its text into the box. Every change ends in updateSample, which draws the sample
 * from choice(), so the sample always shows what OK would return. The constructor fills the lists
 * before it presets the boxes, because selecting a row needs the rows to be there.
 */
#include "platform/font_chooser.h"

#include "clock/font_style.h"
#include "ui/face_fonts.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace tidewisp {

namespace {
// Row n of the style list stands for styleOrder[n]; the constructor and choice() translate between
// rows and bold/italic pairs through this array, so its order must match fillStyles.
const BoldItalic styleOrder[] = {{false, false}, {false, true}, {true, false}, {true, true}};

// Single selection, so the current row is the one choice the dialog reads back.
QListWidget* chooserList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}
} // namespace

FontChooser::FontChooser(const FontChoice& preset, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("フォント"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    fillFamilies(preset.name);
    fillStyles();
    fillSizes();

    familyEdit_->setText(preset.name);
    selectFamilyFor(preset.name);
    // The preset's pair's index in styleOrder becomes the row; for example, bold without italic is
    // index 2, the third row.
    styleList_->setCurrentRow(static_cast<int>(
        std::find(std::begin(styleOrder), std::end(styleOrder), BoldItalic{preset.bold, preset.italic}) -
        std::begin(styleOrder)));
    // A size of 0 or less shows an empty box, which matches no list row, so no size is selected.
    sizeEdit_->setText(preset.pointSize > 0 ? fontSizeText(preset.pointSize) : QString());
    selectSizeFor(sizeEdit_->text());
    updateSample();
}

void FontChooser::buildControls()
{
    familyEdit_ = new QLineEdit(this);
    familyEdit_->setObjectName(QStringLiteral("familyEdit_"));
    familyList_ = chooserList(this, QStringLiteral("familyList_"));
    styleList_ = chooserList(this, QStringLiteral("styleList_"));
    sizeEdit_ = new QLineEdit(this);
    sizeEdit_->setObjectName(QStringLiteral("sizeEdit_"));
    // Points with up to two decimals, as the design's sizes have (21.75).
    sizeEdit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}(\\.\\d{0,2})?")), sizeEdit_));
    sizeList_ = chooserList(this, QStringLiteral("sizeList_"));

    auto* grid = new QGridLayout;
    grid->addWidget(caption(this, QStringLiteral("フォント名(&F):"), familyEdit_), 0, 0);
    grid->addWidget(caption(this, QStringLiteral("スタイル(&Y):"), styleList_), 0, 1);
    grid->addWidget(caption(this, QStringLiteral("サイズ(&S):"), sizeEdit_), 0, 2);
    grid->addWidget(familyEdit_, 1, 0);
    grid->addWidget(sizeEdit_, 1, 2);
    grid->addWidget(familyList_, 2, 0);
    grid->addWidget(styleList_, 1, 1, 2, 1);
    grid->addWidget(sizeList_, 2, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    auto* sampleBox = new QGroupBox(QStringLiteral("サンプル"), this);
    sample_ = new QLabel(QStringLiteral("Aaあぁアァ亜宇 12:34"), sampleBox);
    sample_->setObjectName(QStringLiteral("sample_"));
    sample_->setAlignment(Qt::AlignCenter);
    // A large size is cut by the box rather than growing the dialog off the screen.
    sample_->setFixedHeight(90);
    sample_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample_);

    auto* buttons = new QDialogButtonBox(this);
    okButton_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    okButton_->setObjectName(QStringLiteral("okButton_"));
    okButton_->setDefault(true);
    cancelButton_ = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancelButton_->setObjectName(QStringLiteral("cancelButton_"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(sampleBox);
    layout->addWidget(buttons);
    resize(480, 400);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textEdited fires only for the user's typing, not for setText, so a box filled from its list
    // does not select in the list again.
    connect(familyEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        selectFamilyFor(text);
        updateSample();
    });
    // The text is empty when the list loses its current row; ignoring that keeps the box from
    // being wiped.
    connect(familyList_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            return;
        familyEdit_->setText(text);
        updateSample();
    });
    connect(styleList_, &QListWidget::currentRowChanged, this, &FontChooser::updateSample);
    connect(sizeEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        selectSizeFor(text);
        updateSample();
    });
    connect(sizeList_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            return;
        sizeEdit_->setText(text);
        updateSample();
    });
}

void FontChooser::fillFamilies(const QString& preset)
{
    QStringList families = QFontDatabase::families();
    // A name the user has that no installed family carries (it is drawn in a look-alike) is still theirs.
    if (!preset.isEmpty() && !families.contains(preset))
        families.prepend(preset);
    familyList_->addItems(families);
}

void FontChooser::fillStyles()
{
    for (const BoldItalic style : styleOrder)
        styleList_->addItem(wordForStyle(style));
}

// In ascending order; each is shown through fontSizeText, the same text that selectSizeFor matches
// exactly.
QList<double> FontChooser::listedSizes()
{
    return {8, 9, 10, 10.5, 11, 12, 14, 16, 18, 20, 21.75, 22, 24, 26, 28, 36, 48, 72};
}

void FontChooser::fillSizes()
{
    for (const double size : listedSizes())
        sizeList_->addItem(fontSizeText(size));
}

void FontChooser::selectFamilyFor(const QString& text)
{
    // The list follows the typing; the box keeps what was typed, so a name is never changed behind the user's back.
    const QSignalBlocker blocker(familyList_);
    // An exact, case-sensitive match wins; otherwise the first family that starts with the typed
    // text, for example "Noto" selecting the first Noto family. Empty text finds nothing.
    QList<QListWidgetItem*> found = familyList_->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty() && !text.isEmpty())
        found = familyList_->findItems(text, Qt::MatchStartsWith);
    // With nothing found, value(0) is null and the list's selection is cleared.
    familyList_->setCurrentItem(found.value(0));
    if (!found.isEmpty())
        familyList_->scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
}

void FontChooser::selectSizeFor(const QString& text)
{
    const QSignalBlocker blocker(sizeList_);
    // Only an exact text match selects a row; any other size leaves the list with no selection
    // while the box keeps its text.
    sizeList_->setCurrentItem(sizeList_->findItems(text, Qt::MatchExactly).value(0));
}

FontChoice FontChooser::choice() const
{
    FontChoice chosen;
    chosen.name = familyEdit_->text();
    // An empty or unreadable size gives 0, as the header promises.
    chosen.pointSize = fontSizeFromText(sizeEdit_->text()).value_or(0);
    const int row = styleList_->currentRow();
    // Row -1 (nothing selected) or any row outside the four falls back to plain, neither bold nor
    // italic.
    const BoldItalic style = row >= 0 && row < 4 ? styleOrder[row] : BoldItalic{};
    chosen.bold = style.bold;
    chosen.italic = style.italic;
    return chosen;
}

void FontChooser::updateSample()
{
    const FontChoice chosen = choice();
    QFont font(drawnFamily(chosen.name));
    // At size 0 the font keeps its default size, so the sample still shows the family and style.
    if (chosen.pointSize > 0)
        font.setPointSizeF(chosen.pointSize);
    font.setBold(chosen.bold);
    font.setItalic(chosen.italic);
    sample_->setFont(font);
}

} // namespace tidewisp
