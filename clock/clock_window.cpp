#include "clock/clock_window.h"

#include "alarm/countdown.h"
#include "clock/clock_model.h"
#include "clock/clock_text.h"
#include "clock/see_through.h"
#include "clock/x11_window.h"
#include "platform/platform.h"
#include "ui/digit_text.h"
#include "ui/face_fonts.h"
#include "ui/face_label.h"
#include "ui/twips.h"

#include <QBackingStore>
#include <QCheckBox>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tidewisp {

namespace {
// How a face label grows when its text is wider than its design size.
enum class Anchor { Left, Centre, Right };

const char* const designRectProperty = "tidewispDesignRect";
const char* const anchorProperty = "tidewispAnchor";
// The font a label is given; a label squeezed into the room it has may show its text smaller.
const char* const designFontProperty = "tidewispDesignFont";

// Between two texts of the alarm face, and between a text and the face buttons.
constexpr int faceGap = 2;
// Below this a squeezed text would no longer be read; it is then cut at the room's edge instead.
constexpr double smallestPointSize = 4;

constexpr int standardFaceLeft = -60;
constexpr int alarmFaceLeft = -2895;

// How long a compositor that has just started is given to redirect the screen before the clock relies on it.
constexpr int compositorSettleMs = 1000;

void placeLabel(QLabel* label, QRect rect, Anchor anchor)
{
    label->setGeometry(rect);
    label->setProperty(designRectProperty, rect);
    label->setProperty(anchorProperty, static_cast<int>(anchor));
}

// Texts drawn straight onto the key colour are drawn without anti-aliasing: a glyph's edge pixel blended with the
// key colour is neither cut out nor the text's colour, and a row of them draws a dark blue outline round every
// letter. The rasteriser's own black-and-white rendering keeps each pixel whose coverage is at least half, with
// hinting made for it, which reads better than cutting anti-aliased glyphs at any one coverage level.
QFont seeThrough(QFont font)
{
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Under a compositor the texts are drawn over a transparent panel and blend with the desktop as any text does.
QFont blended(QFont font)
{
    font.setStyleStrategy(QFont::PreferDefault);
    return font;
}

QFont faceFont(const QString& family, double pointSize, bool bold = false)
{
    QFont font(drawnFamily(family));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

FaceLabel* squareButton(QWidget* panel, int left, int top, const QColor& color, const QString& tip, const char* name)
{
    auto* button = new FaceLabel(QStringLiteral("■"), panel);
    button->setObjectName(QLatin1String(name));
    placeLabel(button, twipsRect(left, top, 180, 180), Anchor::Left);
    button->setFont(seeThrough(faceFont(QStringLiteral("ＭＳ Ｐゴシック"), 9)));
    button->setAlignment(Qt::AlignCenter);
    setTextColour(button, color);
    button->setToolTip(tip);
    return button;
}

// Texts that differ only in digits at the same places take the same room when every digit of the font is equally
// wide, as in nearly every font: the clock's labels then keep their size from one second to the next without
// laying the text out a second time just to measure it.
bool needsSameRoom(const QFont& font, const QString& before, const QString& after)
{
    if (before.size() != after.size())
        return false;
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] != after[i] && !(isDigit(before[i]) && isDigit(after[i])))
            return false;
    }
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) != width)
            return false;
    }
    return true;
}

QFont designFont(const QLabel* label)
{
    const QVariant font = label->property(designFontProperty);
    return font.isValid() ? font.value<QFont>() : label->font();
}

QCheckBox* modeSwitch(QWidget* panel, int left, int top, const char* name)
{
    auto* box = new QCheckBox(panel);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(twipsRect(left, top, 135, 150));
    box->setToolTip(QStringLiteral("モード切替"));
    box->setFocusPolicy(Qt::NoFocus);
    // The style shades the box's frame from the window colour; from the panel's key colour that would be a dark
    // blue line beside the box.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Window));
    box->setPalette(palette);
    return box;
}
} // namespace

ClockWindow::ClockWindow(ClockModel& model, Platform& platform) : model_(model), platform_(platform)
{
    setObjectName(QStringLiteral("clockWindow"));
    setWindowTitle(programTitle);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The clock never becomes the active window, and Qt shows tips only over the active one: without this the
    // face buttons would never say what their two mouse buttons do.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFixedSize(px(2775), px(675));
    // Under a compositor the window is see-through by its alpha: anti-aliased texts over a transparent panel, no
    // shape to work out, and only the texts and buttons take presses. Without one, the key colour is cut out.
    composited_ = x11::compositorRunning();
    QCoreApplication::instance()->installNativeEventFilter(this);
    if (composited_)
        setAttribute(Qt::WA_TranslucentBackground);
    // Never in the middle of the event that told us: the window is made again. A compositor that has just taken its
    // selection may not yet have redirected the screen to itself, and a window with alpha drawn straight to the
    // screen shows its transparent parts black: the clock moves over to its alpha once the compositor has had a
    // moment. Asked again then, in case it has gone in the meantime.
    compositorWatch_ = std::make_unique<CompositorWatch>([this](bool running) {
        QTimer::singleShot(running ? compositorSettleMs : 0, this,
                           [this] { followCompositor(compositorWatch_->running()); });
    });
    buildFace();
    placeFromSettings();
    applyFonts();
    applyColour();
    showFace();
    setCaption(timeLabel_, model_.timeText());
    setCaption(dateLabel_, model_.dateLine());
    setCaption(alarmFaceDateLabel_, model_.dateLine());
    setCaption(alarmTargetLabel_, model_.alarmTargetText());
    connectModel();
    if (auto catcher = std::make_unique<PressCatcher>(); catcher->available() && !composited_)
        pressCatcher_ = std::move(catcher);
}

ClockWindow::~ClockWindow() = default;

QColor ClockWindow::keyColour()
{
    return QColor(0, 0, 0x40);
}

void ClockWindow::buildFace()
{
    facePanel_ = new QWidget(this);
    facePanel_->setObjectName(QStringLiteral("facePanel_"));
    facePanel_->setGeometry(twipsRect(standardFaceLeft, -60, 5790, 855));
    facePanel_->setAutoFillBackground(!composited_);
    QPalette panelPalette = facePanel_->palette();
    panelPalette.setColor(QPalette::Window, keyColour());
    facePanel_->setPalette(panelPalette);

    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    const QString heavySans = QStringLiteral("Arial Black");
    const auto dateLabel = [&](int left, int top) {
        auto* label = new FaceLabel(facePanel_);
        placeLabel(label, twipsRect(left, top, 570, 225), Anchor::Right);
        label->setFont(faceFont(QStringLiteral("Arial"), 9));
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    const auto makerLabel = [&](int left, int top) {
        auto* label = new QLabel(makerName, facePanel_);
        placeLabel(label, twipsRect(left, top, 1380, 135), Anchor::Left);
        label->setFont(seeThrough(faceFont(gothic, 6.75)));
        return label;
    };

    // Standard face, left half of the panel.
    timeLabel_ = new DigitText(facePanel_);
    timeLabel_->setObjectName(QStringLiteral("timeLabel_"));
    placeLabel(timeLabel_, twipsRect(555, 105, 1305, 435), Anchor::Centre);
    timeLabel_->setFont(seeThrough(faceFont(gothic, 21.75, true)));
    timeLabel_->setAlignment(Qt::AlignCenter);
    dateLabel_ = dateLabel(2280, 540);
    dateLabel_->setObjectName(QStringLiteral("dateLabel_"));
    makerLabel_ = makerLabel(120, 600);
    makerLabel_->setObjectName(QStringLiteral("makerLabel_"));
    const QString colourTip = QStringLiteral("左：デザイン変更　右：バックグラウンドラン");
    const QString settingsTip = QStringLiteral("左：設定  右：アプリ情報");
    const QString exitTip = QStringLiteral("終了");
    const QColor red(255, 0, 0), grey(128, 128, 128), blue(0, 0, 255);
    colourButton_ = squareButton(facePanel_, 2400, 120, red, colourTip, "colourButton_");
    settingsButton_ = squareButton(facePanel_, 2400, 360, grey, settingsTip, "settingsButton_");
    exitButton_ = squareButton(facePanel_, 2640, 120, blue, exitTip, "exitButton_");
    toAlarmFaceBox_ = modeSwitch(facePanel_, 2640, 360, "toAlarmFaceBox_");

    // Alarm face, right half.
    countdownLabel_ = new DigitText(noAlarmText, facePanel_);
    countdownLabel_->setObjectName(QStringLiteral("countdownLabel_"));
    // Centred on its place, so that a long count ("123d 23h 59m 59s") spreads to both sides instead of
    // running into the face buttons.
    placeLabel(countdownLabel_, twipsRect(3780, 180, 765, 345), Anchor::Centre);
    countdownLabel_->setFont(seeThrough(faceFont(heavySans, 12)));
    countdownLabel_->setAlignment(Qt::AlignCenter);
    alarmTargetLabel_ = makerLabel(2940, 615);
    alarmTargetLabel_->setObjectName(QStringLiteral("alarmTargetLabel_"));
    alarmFaceDateLabel_ = dateLabel(5100, 555);
    alarmFaceDateLabel_->setObjectName(QStringLiteral("alarmFaceDateLabel_"));
    alarmFaceColourButton_ = squareButton(facePanel_, 5220, 135, red, colourTip, "alarmFaceColourButton_");
    alarmFaceSettingsButton_ = squareButton(facePanel_, 5220, 375, grey, settingsTip, "alarmFaceSettingsButton_");
    alarmFaceExitButton_ = squareButton(facePanel_, 5460, 135, blue, exitTip, "alarmFaceExitButton_");
    toClockFaceBox_ = modeSwitch(facePanel_, 5460, 375, "toClockFaceBox_");

    for (QLabel* label : {static_cast<QLabel*>(timeLabel_), static_cast<QLabel*>(countdownLabel_), alarmTargetLabel_})
        fitLabel(label);

    connect(colourButton_, &FaceLabel::mouseDown, this, &ClockWindow::onColourButton);
    connect(alarmFaceColourButton_, &FaceLabel::mouseDown, this, &ClockWindow::onColourButton);
    connect(settingsButton_, &FaceLabel::mouseDown, this, &ClockWindow::onSettingsButton);
    connect(alarmFaceSettingsButton_, &FaceLabel::mouseDown, this, &ClockWindow::onSettingsButton);
    connect(timeLabel_, &FaceLabel::mouseDown, this, [this](int button) { onDragHandle(timeLabel_, button); });
    connect(countdownLabel_, &FaceLabel::mouseDown, this,
            [this](int button) { onDragHandle(countdownLabel_, button); });
    connect(exitButton_, &FaceLabel::clicked, this, &ClockWindow::askToQuit);
    connect(alarmFaceExitButton_, &FaceLabel::clicked, this, &ClockWindow::askToQuit);
    connect(dateLabel_, &FaceLabel::clicked, this, &ClockWindow::calendarToggleRequested);
    connect(alarmFaceDateLabel_, &FaceLabel::clicked, this, &ClockWindow::calendarToggleRequested);
    connect(toAlarmFaceBox_, &QCheckBox::clicked, &model_, &ClockModel::showAlarmFace);
    connect(toClockFaceBox_, &QCheckBox::clicked, &model_, &ClockModel::showClockFace);
    timeLabel_->installEventFilter(this);
    countdownLabel_->installEventFilter(this);
    // The face's texts are never markup: Qt need not look every second for tags in a new time.
    for (QLabel* label : facePanel_->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    if (composited_) {
        for (QLabel* label : facePanel_->findChildren<QLabel*>())
            label->setFont(blended(label->font()));
    }
}

void ClockWindow::connectModel()
{
    connect(&model_, &ClockModel::timeChanged, this, [this] { setCaption(timeLabel_, model_.timeText()); });
    connect(&model_, &ClockModel::dateChanged, this, [this] {
        setCaption(makerLabel_, makerName);
        setCaption(dateLabel_, model_.dateLine());
        setCaption(alarmFaceDateLabel_, model_.dateLine());
    });
    connect(&model_, &ClockModel::countdownChanged, this,
            [this] { setCaption(countdownLabel_, model_.countdownText()); });
    connect(&model_, &ClockModel::alarmTargetChanged, this,
            [this] { setCaption(alarmTargetLabel_, model_.alarmTargetText()); });
    connect(&model_, &ClockModel::faceChanged, this, &ClockWindow::showFace);
    connect(&model_, &ClockModel::colourChanged, this, &ClockWindow::applyColour);
    connect(&model_, &ClockModel::fontsChanged, this, &ClockWindow::applyFonts);
    // A tick's changes are gathered and the shape follows them at once, before anything else the event loop has
    // queued: Qt's own repaint of the new texts among them.
    connect(&model_, &ClockModel::tickFinished, this, &ClockWindow::updateSeeThroughMask);
}

void ClockWindow::fitLabel(QLabel* label)
{
    const QRect design = label->property(designRectProperty).toRect();
    if (!design.isValid())
        return;
    // A label on the half of the panel outside the window is measured when that half comes into view: measuring
    // loads its font, and a clock that never shows the alarm face need not load the alarm face's fonts.
    if (label->parentWidget() == facePanel_ && !inView(design)) {
        markFitPending(label);
        return;
    }
    // Nor before the window first shows: the face it starts on is settled only then, and a clock that starts on
    // the alarm face would load the time's font for nothing.
    if (!shownOnce_) {
        markFitPending(label);
        return;
    }
    std::erase(fitPending_, label);
    const std::optional<std::pair<int, int>> room = roomFor(label);
    if (room)
        squeezeFont(label, room->second - room->first);
    const QSize wanted = label->sizeHint();
    const int width = std::max(design.width(), wanted.width());
    const int height = std::max(design.height(), wanted.height());
    QRect rect(design.topLeft(), QSize(width, height));
    switch (static_cast<Anchor>(label->property(anchorProperty).toInt())) {
    case Anchor::Left:
        break;
    case Anchor::Centre:
        rect.moveCenter(QPoint(design.center().x(), rect.center().y()));
        break;
    case Anchor::Right:
        // The date box's design edge lies a pixel past the window's edge; keep its last letter whole.
        rect.moveRight(design.right() - 1);
        break;
    }
    if (room) {
        // Shifted back into its room rather than spreading under the buttons or past the window's edge.
        rect.setWidth(std::min(rect.width(), room->second - room->first));
        if (rect.right() >= room->second)
            rect.moveRight(room->second - 1);
        if (rect.left() < room->first)
            rect.moveLeft(room->first);
    }
    if (label->geometry() != rect) {
        label->setGeometry(rect);
        if (label == timeLabel_ || label == countdownLabel_)
            updatePressCatcher();
    }
    // The date box grows to the left, into the target line's room.
    if (label == alarmFaceDateLabel_)
        fitLabel(alarmTargetLabel_);
}

std::optional<std::pair<int, int>> ClockWindow::roomFor(const QLabel* label) const
{
    // Panel coordinates, [left, right): the alarm face starts where the window's left edge is when it shows.
    const int faceLeft = -px(alarmFaceLeft);
    if (label == countdownLabel_)
        return std::pair(faceLeft + faceGap, alarmFaceColourButton_->x() - faceGap);
    if (label == alarmTargetLabel_)
        return std::pair(alarmTargetLabel_->property(designRectProperty).toRect().left(),
                         alarmFaceDateLabel_->x() - faceGap);
    return std::nullopt;
}

void ClockWindow::squeezeFont(QLabel* label, int roomWidth)
{
    QFont font = designFont(label);
    if (label->font() != font)
        label->setFont(font);
    if (roomWidth <= 0)
        return;
    // The largest quarter point that fits. Fonts are drawn at whole pixel sizes, and a line's width grows with the
    // pixel size very nearly in proportion; every pixel size tried loads a font (a fontconfig match each), so the
    // sizes are worked out from one width and tried only where the proportion leaves them in doubt.
    const double designSize = font.pointSizeF();
    const double pixelsPerPoint = label->logicalDpiY() / 72.0;
    const auto pixels = [pixelsPerPoint](double size) { return std::max(1, qRound(size * pixelsPerPoint)); };
    // That width in the face buttons' font where it is the same face, which is drawn anyway: a text too wide for
    // its design size then never loads that size just to find out.
    const QFont buttonFont = alarmFaceColourButton_->font();
    const bool sameFace = buttonFont.family() == font.family() && buttonFont.bold() == font.bold() &&
                          buttonFont.italic() == font.italic() && buttonFont.styleStrategy() == font.styleStrategy();
    const double measuredWidth =
        sameFace ? QFontMetricsF(buttonFont).horizontalAdvance(label->text()) : label->sizeHint().width();
    const int measuredPixels = pixels(sameFace ? buttonFont.pointSizeF() : designSize);
    const auto expectedWidth = [&](double size) { return measuredWidth * pixels(size) / measuredPixels; };
    const auto fits = [&](double size) {
        font.setPointSizeF(size);
        label->setFont(font);
        return label->sizeHint().width() <= roomWidth;
    };
    // A pixel either way of the proportion, what hinting makes of a line's advances.
    const auto mayFit = [&](double size) { return expectedWidth(size) <= roomWidth + 1; };
    double size = designSize;
    while (size > smallestPointSize && expectedWidth(size) > roomWidth)
        size = std::max(smallestPointSize, size - 0.25);
    if (fits(size)) {
        while (size + 0.25 <= designSize && mayFit(size + 0.25) && fits(size + 0.25))
            size += 0.25;
    } else {
        // Below the smallest size the text is cut at the room's edge instead.
        do
            size = std::max(smallestPointSize, size - 0.25);
        while (size > smallestPointSize && !fits(size));
    }
    font.setPointSizeF(size);
    label->setFont(font);
}

void ClockWindow::setCaption(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return;
    const QRect before = label->geometry();
    const QString previous = label->text();
    QWidget* holder = label->parentWidget();
    // A label of the face out of the window (the time, while the alarm face shows) only takes its text; it is
    // fitted and painted afresh when its face comes back, not every second that nobody sees.
    if (holder == facePanel_ && !inView(label->geometry())) {
        label->setText(text);
        markFitPending(label);
        return;
    }
    const bool onThisWindow = holder && (holder == this || isAncestorOf(holder));
    if (auto* digits = qobject_cast<DigitText*>(label)) {
        // Only the digits that changed are painted again, so only their cells can change shape.
        if (const std::optional<QRegion> changed = digits->showText(text)) {
            if (onThisWindow)
                scheduleMaskUpdate(changed->boundingRect().translated(label->mapTo(this, QPoint(0, 0))), digits);
            else
                scheduleMaskUpdate();
            return;
        }
    } else {
        label->setText(text);
    }
    if (!needsSameRoom(label->font(), previous, text))
        fitLabel(label);
    // Only the label's own place, where it was and where it is now, can change shape.
    if (onThisWindow)
        scheduleMaskUpdate(before.united(label->geometry()).translated(holder->mapTo(this, QPoint(0, 0))));
    else
        scheduleMaskUpdate();
}

void ClockWindow::applyFont(QLabel* label, const FaceFont& face)
{
    QFont font = designFont(label);
    font.setFamily(drawnFamily(face.family));
    if (face.pointSize > 0)
        font.setPointSizeF(face.pointSize);
    font.setBold(face.style.bold);
    font.setItalic(face.style.italic);
    label->setProperty(designFontProperty, font);
    label->setFont(font);
    fitLabel(label);
    scheduleMaskUpdate();
}

void ClockWindow::applyFonts()
{
    applyFont(timeLabel_, model_.settings().clockFont);
    applyFont(countdownLabel_, model_.settings().countdownFont);
}

void ClockWindow::applyColour()
{
    const auto colour = model_.textColour();
    if (!colour)
        return;
    const QColor color(colour->red, colour->green, colour->blue);
    setTextColour(timeLabel_, color);
    setTextColour(countdownLabel_, color);
    scheduleMaskUpdate();
}

QPoint ClockWindow::placeTwips() const
{
    const QPoint where = isVisible() ? platform_.windowPosition(*this) : placeWhileHidden_;
    return QPoint(where.x() * twipsPerPixel, where.y() * twipsPerPixel);
}

QPoint ClockWindow::lastKnownPlaceTwips() const
{
    const QPoint where = isVisible() ? pos() : placeWhileHidden_;
    return QPoint(where.x() * twipsPerPixel, where.y() * twipsPerPixel);
}

void ClockWindow::placeFromSettings()
{
    const std::optional<int> topTwips = model_.settings().topTwips;
    const std::optional<int> leftTwips = model_.settings().leftTwips;
    const QRect screen = platform_.primaryScreenGeometry();
    // Until the user places it, the clock sits near the top right corner of the primary screen.
    const QPoint designPosition(screen.right() - width() - 40, screen.top() + 40);
    QPoint position = designPosition;
    if (topTwips && leftTwips)
        position = QPoint(px(*leftTwips), px(*topTwips));
    else if (topTwips)
        position.setY(px(*topTwips));
    else if (leftTwips)
        position.setX(px(*leftTwips));

    // A clock saved on a screen that is gone, or so near an edge that its time is cut off or under a panel, would
    // be out of reach: all of the time must show in some screen's free area. A screen the platform knows and Qt
    // does not list counts whole.
    const QRect timeArea = timeLabel_->property(designRectProperty)
                               .toRect()
                               .translated(px(standardFaceLeft), facePanel_->y())
                               .translated(position);
    bool onScreen = false;
    bool primaryListed = false;
    for (const QScreen* candidate : QGuiApplication::screens()) {
        onScreen = onScreen || candidate->availableGeometry().contains(timeArea);
        primaryListed = primaryListed || candidate->geometry() == screen;
    }
    if (!primaryListed)
        onScreen = onScreen || screen.contains(timeArea);
    if (!onScreen)
        position = designPosition;
    move(position);
    placeWhileHidden_ = position;
}

void ClockWindow::askToQuit()
{
    const MessageAnswer answer = platform_.messageBox(QStringLiteral("終了してもよろしいですか？"),
                                                      QStringLiteral("終了確認"), MessageButtons::YesNo);
    if (answer == MessageAnswer::Yes)
        emit quitRequested();
}

void ClockWindow::closeEvent(QCloseEvent* event)
{
    emit quitRequested();
    event->accept();
}

// ---- Faces ----

void ClockWindow::markFitPending(QLabel* label)
{
    if (std::ranges::find(fitPending_, label) == fitPending_.end())
        fitPending_.push_back(label);
}

void ClockWindow::fitPendingLabels()
{
    // The date box first: the target line's room ends where the date box begins, and the target line measured
    // against the date box's design place would load a font for a size it does not keep.
    if (std::ranges::find(fitPending_, alarmFaceDateLabel_) != fitPending_.end())
        fitLabel(alarmFaceDateLabel_);
    for (QLabel* label : facePanel_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (std::ranges::find(fitPending_, label) != fitPending_.end())
            fitLabel(label);
    }
}

bool ClockWindow::inView(const QRect& onPanel) const
{
    return onPanel.translated(facePanel_->pos()).intersects(rect());
}

void ClockWindow::showFace()
{
    const bool alarmFace = model_.face() == Face::Alarm;
    facePanel_->move(px(alarmFace ? alarmFaceLeft : standardFaceLeft), facePanel_->y());
    fitPendingLabels();
    // The boxes only switch: the one just clicked must not stay ticked.
    toAlarmFaceBox_->setChecked(false);
    toClockFaceBox_->setChecked(true);
    setCaption(countdownLabel_, model_.countdownText());
    scheduleMaskUpdate();
    updatePressCatcher();
}

// ---- Mouse on the face ----

void ClockWindow::onColourButton(int button)
{
    if (button == ButtonLeft)
        model_.nextColour();
    else if (button == ButtonRight)
        emit trayRequested();
}

void ClockWindow::onSettingsButton(int button)
{
    if (button == ButtonLeft)
        emit settingsToggleRequested();
    else if (button == ButtonRight)
        emit aboutToggleRequested();
}

void ClockWindow::onDragHandle(QWidget* handle, int button)
{
    if (button == ButtonLeft)
        startDrag(handle);
}

void ClockWindow::confirmPlace()
{
    QWindow* window = windowHandle();
    // Never while a button is held: the user may be dragging the window right now.
    if (!window || !isVisible() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QPoint real = platform_.windowPosition(*this);
    if (window->position() != real || pos() != real)
        window->setPosition(real);
}

void ClockWindow::startDrag(QWidget* handle)
{
    if (QWindow* window = windowHandle()) {
        // The window manager moves the window by how far the pointer goes from this point, so it must be where the
        // press was to the device pixel: not where the pointer is by now (the user is already dragging, and the
        // clock would lag by that much), nor Qt's place for it, which is rounded to whole logical pixels. The
        // server's own report of the press has both right; Qt's place is for a press that came otherwise.
        const QPoint press = std::exchange(pressOnRoot_, std::nullopt)
                                 .value_or((platform_.windowPosition(*this) + pressInWindow_) * devicePixelRatioF());
        if (x11::startMove(*window, press) || window->startSystemMove())
            return;
    }
    // No window manager to move us: follow the mouse ourselves until the button is released.
    manualDragHandle_ = handle;
    const auto* label = qobject_cast<FaceLabel*>(handle);
    manualDragOffset_ = (label ? label->lastPressGlobal() : QCursor::pos()) - pos();
}

bool ClockWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == timeLabel_ || watched == countdownLabel_))
        pressInWindow_ =
            static_cast<QWidget*>(watched)->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
    if (manualDragHandle_ && watched == manualDragHandle_) {
        if (event->type() == QEvent::MouseMove) {
            move(QCursor::pos() - manualDragOffset_);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            manualDragHandle_ = nullptr;
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The tray ----

void ClockWindow::cacheFaceGlyphs()
{
    // Only a face on screen: glyphs drawn for pixels the window does not have would be cached for nothing.
    const QImage* painted = isVisible() ? paintedPixels(*this) : nullptr;
    if (!painted)
        return;
    for (const DigitText* digits : {timeLabel_, countdownLabel_}) {
        if (inView(digits->geometry()))
            digits->cacheDigits(painted->format());
    }
}

void ClockWindow::hideToTray()
{
    // Remembered here: mapped again later, the window would otherwise come back wherever Qt last believed it was,
    // which can be the window manager's frame-relative 0,0.
    placeWhileHidden_ = platform_.windowPosition(*this);
    hide();
}

void ClockWindow::showFromTray()
{
    move(placeWhileHidden_);
    show();
}

// ---- See-through ----

void ClockWindow::scheduleMaskUpdate()
{
    scheduleMaskUpdate(rect());
}

void ClockWindow::scheduleMaskUpdate(const QRect& area, QWidget* changed)
{
    // A hidden clock has no shape to keep up; showing it works the whole shape out afresh. And a change on the
    // half of the panel outside the window is never seen.
    if (!isVisible())
        return;
    const QRect seen = area & rect();
    if (seen.isEmpty())
        return;
    // One rectangle round all changes: the time and the date, the only texts that change together, change
    // together once a day.
    maskDirtyBy_ = maskDirty_.isEmpty() || maskDirtyBy_ == changed ? changed : nullptr;
    maskDirty_ |= seen;
    if (maskUpdatePending_ || model_.isTicking())
        return;
    maskUpdatePending_ = true;
    QTimer::singleShot(0, this, &ClockWindow::updateSeeThroughMask);
}

void ClockWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!std::exchange(shownOnce_, true))
        fitPendingLabels();
    if (QWindow* window = windowHandle()) {
        x11::showOnAllDesktops(*window);
        x11::refuseShadow(*window);
    }
    updatePressCatcher();
    // Shaped before it is mapped, so the key colour never flashes up; the texts may have changed while hidden.
    maskDirty_ = rect();
    updateSeeThroughMask();
    // While the window manager frames a newly mapped window, Qt can take the frame-relative 0,0 for our place. A
    // drag starts from that place and would jump by the window's own offset, so once the window is framed, make
    // sure Qt holds the place the window really has.
    for (const int delay : {50, 300, 1500})
        QTimer::singleShot(delay, this, &ClockWindow::confirmPlace);
}

bool ClockWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (const std::optional<QPoint> press = x11::pressOnRoot(eventType, message))
        pressOnRoot_ = press;
    if (x11::mapped(eventType, message) && windowHandle()) {
        x11::refuseShadow(*windowHandle());
        followFrame(x11::frameOf(*windowHandle()));
    }
    return QWidget::nativeEvent(eventType, message, result);
}

bool ClockWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (frame_ && x11::boundingShapeChanged(eventType, message) == frame_) {
        // The window manager has copied the new shape onto its frame: what that uncovered went unreported.
        if (reshapingQuietly_)
            endQuietReshape();
        return true;
    }
    // The server asks again for what a new shape uncovers, every second, in a dozen pieces or more as the window
    // manager copies the shape onto its frame. Qt would paint those parts again; the backing store already holds
    // them, so showing it is enough. They are taken here, before Qt's own handling of each piece, which costs more
    // than the showing. The first exposure after mapping is Qt's: that one paints the window.
    const std::optional<x11::Exposure> exposed = x11::exposure(eventType, message);
    const QWindow* window = windowHandle();
    if (!exposed || !window || !window->handle() || exposed->window != window->winId())
        return false;
    if (!paintedOnce_ || !backingStore()) {
        paintedOnce_ = exposed->last;
        return false;
    }
    // Each piece flushed on its own would be a request of its own; the rectangle round them all is one, and the
    // shape clips away what lies outside it.
    exposedArea_ |= exposed->area;
    if (exposed->last)
        backingStore()->flush(toLogicalPixels(QRegion(std::exchange(exposedArea_, QRect())), devicePixelRatioF()),
                              windowHandle());
    return true;
}

void ClockWindow::hideEvent(QHideEvent* event)
{
    if (reshapingQuietly_)
        endQuietReshape();
    frame_ = 0;
    QWidget::hideEvent(event);
    paintedOnce_ = false;
    updatePressCatcher();
}

void ClockWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    updatePressCatcher();
}

void ClockWindow::updatePressCatcher()
{
    if (!pressCatcher_)
        return;
    QWidget* handle = model_.face() == Face::Alarm ? static_cast<QWidget*>(countdownLabel_) : timeLabel_;
    const QRect onWindow = handle->geometry().translated(facePanel_->pos()) & rect();
    if (!isVisible() || onWindow.isEmpty()) {
        pressCatcher_->cover(nullptr, QRect(), 1);
        return;
    }
    // Where the window really is: while the window manager frames it, Qt's idea of it can be its frame offset.
    pressCatcher_->cover(handle, onWindow.translated(platform_.windowPosition(*this)), devicePixelRatioF());
}

void ClockWindow::followCompositor(bool running)
{
    if (composited_ == running)
        return;
    composited_ = running;
    // The visual of a native window is fixed, 32-bit with alpha or opaque: the window is made again, hidden
    // meanwhile, so neither a black panel nor the key colour shows for a moment. Without a compositor a 32-bit
    // window shows its transparent parts black; with one, texts cut out of the key colour have rough edges.
    const bool shown = isVisible();
    const QPoint place = shown ? platform_.windowPosition(*this) : placeWhileHidden_;
    if (shown)
        hide();
    destroy();
    setAttribute(Qt::WA_TranslucentBackground, running);
    facePanel_->setAutoFillBackground(!running);
    for (QLabel* label : facePanel_->findChildren<QLabel*>()) {
        if (!label->autoFillBackground()) {
            label->setFont(running ? blended(label->font()) : seeThrough(label->font()));
            if (const QVariant design = label->property(designFontProperty); design.isValid())
                label->setProperty(designFontProperty,
                                   running ? blended(design.value<QFont>()) : seeThrough(design.value<QFont>()));
        }
    }
    cutOut_.reset(QSize());
    inputShape_ = QRegion();
    // Presses between the strokes reach a shaped window only through the catcher; a window under a compositor
    // takes them itself over each text's whole rectangle.
    pressCatcher_.reset();
    if (!running)
        if (auto catcher = std::make_unique<PressCatcher>(); catcher->available())
            pressCatcher_ = std::move(catcher);
    move(place);
    placeWhileHidden_ = place;
    if (shown)
        show();
}

void ClockWindow::updateInputShape(QWindow& window, qreal ratio)
{
    QRegion input;
    for (const QWidget* control : facePanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect seen = control->geometry().translated(facePanel_->pos()) & rect();
        if (control->isVisible() && !seen.isEmpty())
            input += toDevicePixels(seen, ratio);
    }
    if (input != inputShape_)
        x11::setInputShape(window, input);
    inputShape_ = input;
}

void ClockWindow::updateSeeThroughMask()
{
    maskUpdatePending_ = false;
    const QRect dirty = std::exchange(maskDirty_, QRect()) & rect();
    QWidget* const dirtyBy = std::exchange(maskDirtyBy_, nullptr);
    QWindow* window = windowHandle();
    if (!window || dirty.isEmpty())
        return;
    // Worked out at device pixels: a shape made at logical pixels and scaled up leaves blocks of key colour round
    // every glyph on a scaled screen.
    const qreal ratio = devicePixelRatioF();
    if (composited_) {
        updateInputShape(*window, ratio);
        return;
    }
    const QSize deviceSize = toDevicePixels(rect(), ratio).size();
    const bool whole = cutOut_.size() != deviceSize || dirty.contains(rect());
    const QRect scanned = whole ? rect() : dirty;

    const QImage* painted = nullptr;
    if (!whole && window->isExposed()) {
        // The changed texts are painted now instead of at the next update request, so their pixels can be read
        // back from the window rather than drawn a second time. A label that paints all its pixels itself, and
        // alone changed, is painted on its own: nothing under it or beside it need be looked at.
        if (dirtyBy && dirtyBy->testAttribute(Qt::WA_OpaquePaintEvent))
            dirtyBy->repaint(QRect(dirtyBy->mapFrom(this, dirty.topLeft()), dirty.size()));
        else
            repaint(dirty);
        painted = paintedPixels(*this);
    }
    const QImage drawn = painted ? QImage() : renderPanel(*facePanel_, size(), keyColour(), scanned, ratio);
    if (whole)
        cutOut_.reset(deviceSize);
    const bool changed = cutOut_.rescan(painted ? *painted : drawn, keyColour().rgb(), toDevicePixels(scanned, ratio));
    // A digit that gives way to one of the same shape, or a change under the date box, leaves the shape as it was:
    // the server is spared working out the window's clip and its frame's again.
    if (!changed && !whole)
        return;
    // A changed digit's new strokes are uncovered by the window's own new shape or, where a window manager frames
    // the window, when it copies the shape onto its frame. The server reports them in a dozen pieces or more, each
    // an event that costs more to take in than the shape itself, while the backing store already holds those
    // pixels: so exposures go unreported until the frame has its copy, and then the window is shown whole.
    if (painted)
        beginQuietReshape(*window);
    // The shape goes to the native window only: as a widget mask it would also clip every later paint and
    // split every flush into one piece per rectangle of the shape.
    if (!x11::setShape(*window, cutOut_.rects()))
        window->setMask(toLogicalPixels(cutOut_.region(), ratio));
    if (reshapingQuietly_ && !frame_)
        endQuietReshape();
}

void ClockWindow::beginQuietReshape(QWindow& window)
{
    if (!reshapingQuietly_)
        x11::reportExposures(window, false);
    reshapingQuietly_ = true;
    // A window manager that leaves the frame's shape as it is, or is slow to copy it, is waited for no longer:
    // what it uncovers later comes as exposures again.
    quietReshapeLimit_.start(quietReshapeMs, this);
}

void ClockWindow::endQuietReshape()
{
    reshapingQuietly_ = false;
    quietReshapeLimit_.stop();
    QWindow* window = windowHandle();
    if (!window || !window->handle())
        return;
    x11::reportExposures(*window, true);
    // All of it: whatever else was uncovered meanwhile, a menu closing over the clock, went unreported too.
    if (backingStore())
        backingStore()->flush(rect(), window);
}

void ClockWindow::followFrame(quint32 frame)
{
    if (frame == frame_)
        return;
    if (reshapingQuietly_)
        endQuietReshape();
    frame_ = frame;
    x11::watchShape(frame_);
}

void ClockWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == quietReshapeLimit_.timerId()) {
        endQuietReshape();
        return;
    }
    QWidget::timerEvent(event);
}

} // namespace tidewisp
