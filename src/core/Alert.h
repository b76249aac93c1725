#pragma once

#include "core/Common.h"

class AlertOwner;
class Asset;
class QGraphicsPathItem;
class QGraphicsRectItem;
class TextField;

// The one modal dialog: a title, a rich-text message and one or two buttons over a dimmed stage.
// It does nothing by itself when a button is pressed but tell its owner which one.
class Alert : public Common
{
    Q_OBJECT

public:
    static constexpr qreal BOX_WIDTH = 500;
    static constexpr qreal BOX_HEIGHT = 300;
    static constexpr qreal MESSAGE_WIDTH = 490;
    static constexpr quint32 OUTLINE_COLOR = 0x02A7A9;

    explicit Alert(QGraphicsItem* parent = nullptr);

    // The owner that receives closeAlertBox; nobody is called while it is unset.
    void setRetCallObj(AlertOwner* owner) { m_retCallObj = owner; }
    AlertOwner* retCallObj() const { return m_retCallObj; }

    void setData(const QString& title, const QString& message, bool warning, bool okPopup = false);
    void resizeArt();
    // In front of everything host holds.
    void showOn(QGraphicsItem* host);
    // Out of the scene; the owner keeps it for the next time.
    void takeDown();
    // The cancel button's answer, as Escape gives it.
    void dismiss() { answer(false); }

    Asset* submit() const { return m_submit; }
    Asset* exit() const { return m_exit; }
    Asset* cancel() const { return m_cancel; }
    TextField* titleField() const { return m_title; }
    TextField* messageField() const { return m_message; }
    QGraphicsRectItem* dimLayer() const;
    QPointF boxPos() const { return m_boxPos; }

private:
    void answer(bool confirmed);

    AlertOwner* m_retCallObj = nullptr;
    QGraphicsRectItem* m_dim = nullptr;
    QGraphicsPathItem* m_box = nullptr;
    TextField* m_title = nullptr;
    TextField* m_message = nullptr;
    Asset* m_submit = nullptr;
    Asset* m_exit = nullptr;
    Asset* m_cancel = nullptr;
    QPointF m_boxPos;
};
