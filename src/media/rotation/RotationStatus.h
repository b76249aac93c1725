#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QStringList>

class QGraphicsTextItem;

// The loading status of a rotation: its title, the state of its description and how much of
// its frames has loaded, one line each.
class RotationStatus : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr int FONT_SIZE = 14;
    static inline const QString DEFAULT_FONT = QStringLiteral("Arial");

    struct Look
    {
        QColor titleColor;
        QColor progressColor;
        QString font;
    };

    explicit RotationStatus(QGraphicsItem* parent = nullptr);

    // percent: 0 and 100 have lines of their own (none, and "ok"). While the status is not
    // visible, only the lines are kept; they are laid out when it shows.
    void show(const QString& title, const QString& xmlStatus, int percent, const Look& look);
    // The lines as plain text, one per line.
    QString text() const;
    QGraphicsTextItem* field() const { return m_field; }

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QStringList lines() const;
    void render();

    QString m_title;
    QString m_xmlStatus;
    int m_percent = 0;
    Look m_look;
    bool m_pending = false;
    QGraphicsTextItem* m_field = nullptr;
};
