#pragma once

#include <QGraphicsObject>

// Holds the help or the credits page: a white background and one content artwork. The help
// page's link opens the support web page; the credits scroll in their own pane.
class OsmiraImageScroller : public QGraphicsObject
{
    Q_OBJECT

public:
    static inline const QString HELP = QStringLiteral("Help");
    static inline const QString CREDITS = QStringLiteral("Credits");

    explicit OsmiraImageScroller(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    void drawBackground(qreal width, qreal height);
    // "Help" or "Credits"; any other kind adds nothing.
    void addImage(const QString& kind);
    QGraphicsObject* content() const { return m_content; }

Q_SIGNALS:
    // The help page's link was pressed.
    void gotoHelpWebsite();

private:
    void addHelp();
    void addCredits();
    void openSupportPage();
    qreal centredX(qreal width) const;

    QSizeF m_background;
    QGraphicsObject* m_content = nullptr;
};
