#include "clock/form1.h"

#include "alarm/calendar_dialog.h"
#include "alarm/countdown.h"
#include "alarm/form3.h"
#include "clock/clock_text.h"
#include "clock/color_cycle.h"
#include "clock/dialog1.h"
#include "clock/face_label.h"
#include "clock/font_style.h"
#include "clock/forms.h"
#include "clock/see_through.h"
#include "clock/settings_codec.h"
#include "clock/twips.h"
#include "desktop/form4.h"
#include "desktop/form7.h"
#include "dialogs/form2.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <exception>
#include <utility>

namespace tidewisp {

namespace {
// How a face label grows when its text is wider than its design size.
enum class Anchor { Left, Centre, Right };

const char* const designRectProperty = "tidewispDesignRect";
const char* const anchorProperty = "tidewispAnchor";
const char* const fitPendingProperty = "tidewispFitPending";

constexpr int standardFaceLeft = -60;
constexpr int alarmFaceLeft = -2895;

const QString backgroundTrayText = QStringLiteral("    Tidewisp running");
const QString noTrayMessage =
    QStringLiteral("通知領域（システムトレイ）が見つからないため、バックグラウンドに移せません。\r"
                   "時計はこのまま画面に表示しておきます。");

void placeLabel(QLabel* label, QRect rect, Anchor anchor)
{
    label->setGeometry(rect);
    label->setProperty(designRectProperty, rect);
    label->setProperty(anchorProperty, static_cast<int>(anchor));
}

QFont faceFont(const QString& family, double pointSize, bool bold = false)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

FaceLabel* squareButton(QWidget* panel, int left, int top, const QColor& color, const QString& tip)
{
    auto* button = new FaceLabel(QStringLiteral("■"), panel);
    placeLabel(button, twipsRect(left, top, 180, 180), Anchor::Left);
    button->setFont(faceFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    button->setAlignment(Qt::AlignCenter);
    setTextColor(button, color);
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

QCheckBox* modeSwitch(QWidget* panel, int left, int top)
{
    auto* box = new QCheckBox(panel);
    box->setGeometry(twipsRect(left, top, 135, 150));
    box->setToolTip(QStringLiteral("モード切替"));
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}
} // namespace

Form1::Form1(Forms& forms)
    : forms_(forms),
      platform_(forms.platform),
      boundary_(forms.platform),
      Timer1(boundary_),
      Timer2(boundary_),
      Timer3(boundary_),
      Timer4(boundary_),
      ZIconTray1(forms.platform.trayIcon())
{
    setWindowTitle(programTitle);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The clock never becomes the active window, and Qt shows tips only over the active one: without this the
    // face buttons would never say what their two mouse buttons do.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setFixedSize(px(2775), px(675));
    buildFace();

    connect(&Timer1, &IntervalTimer::timeout, this, &Form1::Timer1_Timer);
    connect(&Timer2, &IntervalTimer::timeout, this, &Form1::Timer2_Timer);
    connect(&Timer3, &IntervalTimer::timeout, this, &Form1::Timer3_Timer);
    connect(&Timer4, &IntervalTimer::timeout, this, &Form1::Timer4_Timer);
    connect(&ZIconTray1, &ZIconTray::IconMouse, this, &Form1::ZIconTray1_IconMouse);
}

Form1::~Form1() = default;

void Form1::buildFace()
{
    Picture1 = new QWidget(this);
    Picture1->setGeometry(twipsRect(standardFaceLeft, -60, 5790, 855));
    Picture1->setAutoFillBackground(true);
    QPalette panelPalette = Picture1->palette();
    panelPalette.setColor(QPalette::Window, keyColor());
    Picture1->setPalette(panelPalette);

    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    const QString heavySans = QStringLiteral("Arial Black");
    const auto dateLabel = [&](int left, int top) {
        auto* label = new FaceLabel(Picture1);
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
        auto* label = new QLabel(makerName, Picture1);
        placeLabel(label, twipsRect(left, top, 1380, 135), Anchor::Left);
        label->setFont(faceFont(gothic, 6.75));
        return label;
    };

    // Standard face, left half of the panel.
    Label1 = new FaceLabel(Picture1);
    placeLabel(Label1, twipsRect(555, 105, 1305, 435), Anchor::Centre);
    Label1->setFont(faceFont(gothic, 21.75, true));
    Label1->setAlignment(Qt::AlignCenter);
    Label4 = dateLabel(2280, 540);
    Label5 = makerLabel(120, 600);
    const QString colourTip = QStringLiteral("左：デザイン変更　右：バックグラウンドラン");
    const QString settingsTip = QStringLiteral("左：設定  右：アプリ情報");
    const QString exitTip = QStringLiteral("終了");
    const QColor red(255, 0, 0), grey(128, 128, 128), blue(0, 0, 255);
    Label3 = squareButton(Picture1, 2400, 120, red, colourTip);
    Label7 = squareButton(Picture1, 2400, 360, grey, settingsTip);
    Label6 = squareButton(Picture1, 2640, 120, blue, exitTip);
    Check1 = modeSwitch(Picture1, 2640, 360);

    // Alarm face, right half.
    Label8 = new FaceLabel(noAlarmText, Picture1);
    // Centred on its place, so that a long count ("123d 23h 59m 59s") spreads to both sides instead of
    // running into the face buttons.
    placeLabel(Label8, twipsRect(3780, 180, 765, 345), Anchor::Centre);
    Label8->setFont(faceFont(heavySans, 12));
    Label8->setAlignment(Qt::AlignCenter);
    Label12 = makerLabel(2940, 615);
    Label2 = dateLabel(5100, 555);
    Label13 = squareButton(Picture1, 5220, 135, red, colourTip);
    Label10 = squareButton(Picture1, 5220, 375, grey, settingsTip);
    Label11 = squareButton(Picture1, 5460, 135, blue, exitTip);
    Check2 = modeSwitch(Picture1, 5460, 375);

    for (QLabel* label : {static_cast<QLabel*>(Label1), static_cast<QLabel*>(Label8), Label12})
        fitLabel(label);

    connect(Label3, &FaceLabel::mouseDown, this, &Form1::Label3_MouseDown);
    connect(Label13, &FaceLabel::mouseDown, this, &Form1::Label13_MouseDown);
    connect(Label7, &FaceLabel::mouseDown, this, &Form1::Label7_MouseDown);
    connect(Label10, &FaceLabel::mouseDown, this, &Form1::Label10_MouseDown);
    connect(Label1, &FaceLabel::mouseDown, this, &Form1::Label1_MouseDown);
    connect(Label8, &FaceLabel::mouseDown, this, &Form1::Label8_MouseDown);
    connect(Label6, &FaceLabel::clicked, this, &Form1::Label6_Click);
    connect(Label11, &FaceLabel::clicked, this, &Form1::Label11_Click);
    connect(Label2, &FaceLabel::clicked, this, &Form1::Label2_Click);
    connect(Label4, &FaceLabel::clicked, this, &Form1::Label4_Click);
    connect(Check1, &QCheckBox::clicked, this, &Form1::Check1_Click);
    connect(Check2, &QCheckBox::clicked, this, &Form1::Check2_Click);
    Label1->installEventFilter(this);
    Label8->installEventFilter(this);
}

void Form1::fitLabel(QLabel* label)
{
    const QRect design = label->property(designRectProperty).toRect();
    if (!design.isValid())
        return;
    // A label on the half of the panel outside the window is measured when that half comes into view: measuring
    // loads its font, and a clock that never shows the alarm face need not load the alarm face's fonts.
    if (label->parentWidget() == Picture1 && !design.translated(Picture1->pos()).intersects(rect())) {
        label->setProperty(fitPendingProperty, true);
        return;
    }
    label->setProperty(fitPendingProperty, QVariant());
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
    if (label->geometry() != rect)
        label->setGeometry(rect);
}

void Form1::setCaption(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return;
    const QRect before = label->geometry();
    const bool sameRoom = needsSameRoom(label->font(), label->text(), text);
    label->setText(text);
    if (!sameRoom)
        fitLabel(label);
    // Only the label's own place, where it was and where it is now, can change shape.
    if (QWidget* holder = label->parentWidget(); holder && (holder == this || isAncestorOf(holder)))
        scheduleMaskUpdate(before.united(label->geometry()).translated(holder->mapTo(this, QPoint(0, 0))));
    else
        scheduleMaskUpdate();
}

void Form1::applyFont(QLabel* label, const QString& name, const QString& sizeText, const QString& styleWord)
{
    QFont font = label->font();
    font.setFamily(name);
    if (const auto size = fontSizeFromText(sizeText))
        font.setPointSizeF(*size);
    if (const auto style = styleFromWord(styleWord)) {
        font.setBold(style->bold);
        font.setItalic(style->italic);
    }
    label->setFont(font);
    fitLabel(label);
    scheduleMaskUpdate();
}

void Form1::setClockFontCentred()
{
    QFont font = Label1->font();
    font.setFamily(record.clockFontName);
    Label1->setFont(font);
    Label1->setAlignment(Qt::AlignCenter);
    fitLabel(Label1);
    scheduleMaskUpdate();
}

QPoint Form1::positionTwips() const
{
    const QPoint where = isVisible() ? platform_.windowPosition(*this) : placeWhileHidden_;
    return QPoint(where.x() * twipsPerPixel, where.y() * twipsPerPixel);
}

// ---- Start-up and shut-down ----

bool Form1::Form_Load()
{
    if (!platform_.claimSingleInstance()) {
        platform_.messageBox(QStringLiteral("すでに起動しています。\r重複起動はできません。"),
                             QStringLiteral("重複起動防止シークエンス"), MbExclamation);
        platform_.endProgram(1);
        return false;
    }

    loaded_ = true;
    loadpro();

    startClockMode();

    show();
    return true;
}

void Form1::startClockMode()
{
    if (record.clockMode == words::normalMode) {
        Timer1.setInterval(100);
        Timer2.setInterval(0);
        setClockFontCentred();
        return;
    }
    if (record.clockMode != words::alarmMode)
        return;

    Check1_Click();
    const QString time = record.alarmTimeText.size() >= 8 ? record.alarmTimeText : u'0' + record.alarmTimeText;
    const auto alarm = alarmMoment(record.alarmDate, time);
    const QDateTime now = platform_.now();
    if (alarm && now > *alarm) {
        platform_.messageBox(QStringLiteral("設定時間が過ぎました。"), programTitle, MbOk);
        Timer2.setInterval(0);
        setCaption(Label1, passedText);
        if (Form3* form3 = forms_.form3.show()) {
            form3->Text1->setPlainText(record.alarmMessage);
            form3->setWindowTitle(QStringLiteral(" 設定した日時が過ぎました..."));
        }
        return;
    }
    Timer1.setInterval(100);
    Timer2.setInterval(50);
    setClockFontCentred();
}

void Form1::loadpro()
{
    const QString path = platform_.settingsFilePath();
    QFile file(path);
    LoadedSettings loaded = file.open(QIODevice::ReadOnly) ? parseSettingsFile(file.read(maxSettingsFileBytes))
                                                           : missingSettingsFile();
    file.close();

    const QString startupDone = record.startupDone;
    record = loaded.record;
    record.startupDone = startupDone;
    placeFromSettings(loaded.topTwips, loaded.leftTwips);

    applyFont(Label1, record.clockFontName, record.clockFontSize, record.clockFontStyle);
    applyFont(Label8, record.countdownFontName, record.countdownFontSize, record.countdownFontStyle);

    restoreColor(loaded.colorText);
}

void Form1::placeFromSettings(std::optional<int> topTwips, std::optional<int> leftTwips)
{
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

    // A clock saved on a screen that is gone would be out of reach.
    const QRect wanted(position, size());
    bool visible = false;
    for (const QScreen* candidate : QGuiApplication::screens())
        visible = visible || candidate->geometry().intersects(wanted);
    if (!visible && !screen.intersects(wanted))
        position = designPosition;
    move(position);
    placeWhileHidden_ = position;
}

void Form1::savepro()
{
    const QString path = platform_.settingsFilePath();
    const QPoint twips = positionTwips();
    const QByteArray bytes = encodeSettingsFile(settingsFileLines(record, twips.y(), twips.x()));

    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // flush() before commit(): commit() misses a write that fails while it empties the buffer (a full disk) and
    // would put the cut-short file in place of the last good one.
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
                       file.error() == QFileDevice::NoError && file.commit();
    if (!saved) {
        platform_.messageBox(QStringLiteral("設定を保存できませんでした。\r保存先: ") + QDir::toNativeSeparators(path) +
                                 QStringLiteral("\r前回保存した設定はそのまま残っています。"),
                             programTitle, MbExclamation);
    }
}

void Form1::Label6_Click()
{
    const int answer =
        platform_.messageBox(QStringLiteral("終了してもよろしいですか？"), QStringLiteral("終了確認"), MbYesNo);
    if (answer != AnswerYes)
        return;
    savepro();
    endAfterSave();
}

void Form1::endAfterSave()
{
    ending_ = true;
    platform_.endProgram(0);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // A window that never loaded its settings (a refused second start) has nothing of the user's to save.
    if (loaded_ && !ending_) {
        savepro();
        endAfterSave();
    }
    event->accept();
}

// ---- Faces and colours ----

void Form1::restoreColor(const QString& savedLine)
{
    record.colorIndex = colorIndexBeforeRestore(savedLine);
    nextColor();
}

void Form1::nextColor()
{
    const auto step = colorStepFor(record.colorIndex);
    if (!step)
        return;
    const QColor color(step->color.red, step->color.green, step->color.blue);
    setTextColor(Label1, color);
    setTextColor(Label8, color);
    record.colorIndex = step->nextIndex;
    scheduleMaskUpdate();
}

void Form1::fitPendingLabels()
{
    for (QLabel* label : Picture1->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->property(fitPendingProperty).toBool())
            fitLabel(label);
    }
}

void Form1::Check1_Click()
{
    Picture1->move(px(alarmFaceLeft), Picture1->y());
    fitPendingLabels();
    Check1->setChecked(false);
    setCaption(Label8, noAlarmText);
    scheduleMaskUpdate();
}

void Form1::Check2_Click()
{
    Picture1->move(px(standardFaceLeft), Picture1->y());
    fitPendingLabels();
    Check2->setChecked(true);
    scheduleMaskUpdate();
}

// ---- Ticks ----

void Form1::Timer1_Timer()
{
    const QDateTime now = platform_.now();
    const QString time = timeText(now.time());
    if (Label1->text() == time)
        return;
    setCaption(Label1, time);
    setCaption(Label5, makerName);
    const QString line = dateLine(now.date());
    setCaption(Label4, line);
    setCaption(Label2, line);

    if (record.chimeEnabled != words::yes || !isChimeTime(time))
        return;
    if (record.chimeSound.isEmpty())
        platform_.beep();
    else
        platform_.playSound(record.chimeSound);
}

void Form1::Timer2_Timer()
{
    // A missed alarm waits at its message box; the timer keeps firing meanwhile and must not ask again.
    if (countdownBusy_)
        return;
    countdownBusy_ = true;
    const QDateTime now = platform_.now();
    const CountdownPass pass = evaluateCountdown(now, record.alarmDate, record.alarmTimeText);
    switch (pass.outcome) {
    case CountdownOutcome::Raise:
        raiseAlarm();
        break;
    case CountdownOutcome::Missed:
        platform_.messageBox(QStringLiteral("設定時間が過ぎました。"), QStringLiteral("アラーム設定"), MbOk);
        Timer2.setInterval(0);
        setCaption(Label8, passedText);
        record.clockMode = words::normalMode;
        break;
    case CountdownOutcome::Ahead:
        setCaption(Label8, remainingText(pass.secondsLeft));
        setCaption(Label12, alarmTargetLine(record.alarmDate, record.alarmTimeText));
        setCaption(Label2, dateLine(now.date()));
        break;
    }
    countdownBusy_ = false;
}

void Form1::raiseAlarm()
{
    // Each step runs even when the one before it failed: the user must get whatever can still be given.
    const auto step = [this](auto&& action) {
        try {
            action();
        } catch (const std::exception&) {
            reportRaiseFailure();
        }
    };
    Form3* form3 = nullptr;
    step([&] { form3 = forms_.form3.show(); });
    step([&] {
        if (form3)
            form3->Text1->setPlainText(record.alarmMessage);
    });
    step([&] {
        if (record.alarmSound.isEmpty())
            platform_.beep();
        else
            platform_.playSound(record.alarmSound);
    });
    step([&] { Timer2.setInterval(0); });
    step([&] { setCaption(Label8, alertText); });
}

void Form1::reportRaiseFailure()
{
    platform_.messageBox(QStringLiteral("予期せぬエラーが発生しました。location is at form2command3click"), programTitle,
                         MbOk);
}

void Form1::Timer3_Timer()
{
    const QString caption = Label8->text();
    if (caption != alertText) {
        ZIconTray1.SetTrayTip(reminderTip(caption));
        return;
    }
    Timer3.setInterval(0);
    ZIconTray1.SetTrayTip(alarmPassedTip);
}

void Form1::Timer4_Timer()
{
    ZIconTray1.SetTrayTip(Label4->text());
}

// ---- Mouse on the face ----

void Form1::Label3_MouseDown(int button)
{
    if (button == ButtonLeft)
        nextColor();
    else if (button == ButtonRight)
        runInBackground();
}

void Form1::Label13_MouseDown(int button)
{
    Label3_MouseDown(button);
}

void Form1::Label7_MouseDown(int button)
{
    if (button == ButtonLeft)
        forms_.form2.toggle();
    else if (button == ButtonRight)
        forms_.form4.toggle();
}

void Form1::Label10_MouseDown(int button)
{
    Label7_MouseDown(button);
}

void Form1::Label1_MouseDown(int button)
{
    if (button == ButtonLeft)
        startDrag(Label1);
}

void Form1::Label8_MouseDown(int button)
{
    if (button == ButtonLeft)
        startDrag(Label8);
}

void Form1::Label2_Click()
{
    forms_.dialog.toggle();
}

void Form1::Label4_Click()
{
    forms_.dialog.toggle();
}

void Form1::Label11_Click()
{
    Label6_Click();
}

void Form1::ZIconTray1_IconMouse(int button)
{
    if (button == ButtonLeft)
        restoreFromTray();
    else if (button == ButtonRight)
        forms_.form7.show();
}

void Form1::confirmPlace()
{
    QWindow* window = windowHandle();
    // Never while a button is held: the user may be dragging the window right now.
    if (!window || !isVisible() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QPoint real = platform_.windowPosition(*this);
    if (window->position() != real || pos() != real)
        window->setPosition(real);
}

void Form1::startDrag(QWidget* handle)
{
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // No window manager to move us: follow the mouse ourselves until the button is released.
    manualDragHandle_ = handle;
    manualDragOffset_ = QCursor::pos() - pos();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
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

// ---- Background running ----

void Form1::runInBackground()
{
    // Hidden without a notification area, the clock could be reached by no one, not even a new start.
    if (!ZIconTray1.isAvailable()) {
        platform_.messageBox(noTrayMessage, programTitle, MbOk);
        return;
    }
    Dialog1* progress = forms_.dialog1.show();
    if (progress) {
        progress->Text1->setText(QStringLiteral("35"));
        progress->Timer1.setInterval(100);
    }
    ZIconTray1.AddTrayIcon(1, platform_.dataFilePath(QStringLiteral("sss.ico")), backgroundTrayText);
    ZIconTray1.SetTrayTip(programTitle);
    // Remembered here: mapped again later, the window would otherwise come back wherever Qt last believed it was,
    // which can be the window manager's frame-relative 0,0.
    placeWhileHidden_ = platform_.windowPosition(*this);
    hide();
    if (Timer2.isRunning())
        Timer3.setInterval(500);
    else
        Timer4.setInterval(1000);
    if (progress)
        progress->Timer1.setInterval(0);
    forms_.dialog1.unload();
}

void Form1::restoreFromTray()
{
    move(placeWhileHidden_);
    show();
    Timer3.setInterval(0);
    Timer4.setInterval(0);
    ZIconTray1.RemoveTrayIcon();
}

// ---- See-through ----

void Form1::scheduleMaskUpdate()
{
    scheduleMaskUpdate(rect());
}

void Form1::scheduleMaskUpdate(const QRegion& area)
{
    // A hidden clock has no shape to keep up; showing it works the whole shape out afresh. And a change on the
    // half of the panel outside the window is never seen.
    if (!isVisible())
        return;
    const QRegion seen = area & rect();
    if (seen.isEmpty())
        return;
    maskDirty_ += seen;
    if (maskUpdatePending_)
        return;
    maskUpdatePending_ = true;
    QTimer::singleShot(0, this, &Form1::updateSeeThroughMask);
}

void Form1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shaped before it is mapped, so the key colour never flashes up; the texts may have changed while hidden.
    maskDirty_ = rect();
    updateSeeThroughMask();
    // While the window manager frames a newly mapped window, Qt can take the frame-relative 0,0 for our place. A
    // drag starts from that place and would jump by the window's own offset, so once the window is framed, make
    // sure Qt holds the place the window really has.
    for (const int delay : {50, 300, 1500})
        QTimer::singleShot(delay, this, &Form1::confirmPlace);
}

void Form1::updateSeeThroughMask()
{
    maskUpdatePending_ = false;
    const QRegion dirty = std::exchange(maskDirty_, QRegion()) & rect();
    QWindow* window = windowHandle();
    if (!window || dirty.isEmpty())
        return;
    // The shape goes to the native window only: as a widget mask it would also clip every later paint and
    // split every flush into one piece per rectangle of the shape.
    QRegion shape = window->mask();
    const bool whole = shape.isEmpty() || (QRegion(rect()) - dirty).isEmpty();

    const QImage* painted = nullptr;
    if (!whole && window->isExposed()) {
        // The changed texts are painted now instead of at the next update request, so their pixels can be read
        // back from the window rather than drawn a second time.
        repaint(dirty);
        painted = paintedPixels(*this);
    }
    const QImage drawn = painted ? QImage() : renderPanel(*Picture1, size(), keyColor(), dirty.boundingRect());
    const QImage& pixels = painted ? *painted : drawn;
    if (whole)
        shape = QRegion();
    for (const QRect& area : dirty) {
        shape -= area;
        shape += seeThroughRegion(pixels, keyColor(), area);
    }
    window->setMask(shape);
}

} // namespace tidewisp
