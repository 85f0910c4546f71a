#pragma once

#include "clock/form_base.h"
#include "clock/interval_timer.h"

#include <QList>

class QFrame;

namespace tidewisp
{

class Forms;
class MenuEntry;
class MenuTitle;

// The panel menu that the tray icon's right button opens at the lower right of the screen. It closes after
// any choice, when its title is clicked, when it stops being active, and at the latest 9 seconds after opening.
class Form7 : public FormBase
{
    Q_OBJECT
public:
    explicit Form7(Forms& forms);

    MenuTitle* Label1 = nullptr;
    MenuEntry* Check1 = nullptr; // パネル表示
    MenuEntry* Check2 = nullptr; // 詳細設定
    MenuEntry* Check3 = nullptr; // アプリ情報
    MenuEntry* Check4 = nullptr; // ヘルプドキュメント
    MenuEntry* Check5 = nullptr; // 閉じる
    QFrame* Shape1 = nullptr;
    IntervalTimer Timer1;

    QList<MenuEntry*> entries() const { return {Check1, Check2, Check3, Check4, Check5}; }

    void Form_Load() override;
    void Label1_MouseMove();
    void Check1_Click();
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Check5_MouseDown(int button);
    void Check5_Click();
    void Label1_Click();
    void Timer1_Timer();
    void Form_Deactivate();
    void Form_LostFocus();

    static constexpr int autoCloseMs = 9000;

protected:
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    MenuEntry* addEntry(const QString& caption, int topTwips);
    void highlight(MenuEntry* entry);
    void closeMenu();

    Forms& forms_;
    // While a box of ours waits for an answer, the menu must outlive it: closing waits for the handler's end.
    bool askingUser_ = false;
};

} // namespace tidewisp
