#pragma once

#include <QCheckBox>
#include <QColor>
#include <QLabel>

class QMouseEvent;
class QPaintEvent;

namespace tidewisp {

// One entry of the panel menu: a check box drawn as a full-width coloured strip with its caption, which
// reports pointer movement (whatever the buttons), every button press with its button code, and clicks.
class MenuEntry : public QCheckBox
{
    Q_OBJECT
public:
    MenuEntry(const QString& caption, QWidget* parent);

    void setLook(const QColor& back, const QColor& fore);
    QColor backColor() const { return back_; }
    QColor foreColor() const { return fore_; }

signals:
    void mouseMoved();
    void mouseDown(int button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QColor back_;
    QColor fore_;
};

// The menu's title strip: reports pointer movement and a left click.
class MenuTitle : public QLabel
{
    Q_OBJECT
public:
    MenuTitle(const QString& caption, QWidget* parent);

signals:
    void mouseMoved();
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tidewisp
