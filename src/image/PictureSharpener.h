#pragma once

#include <QList>
#include <QObject>
#include <memory>

class Artwork;
class QThreadPool;

// Full decodes of an artwork's reduced pictures, on workers, for a view that shows them beyond
// their decoded resolution. The reduced picture stays in place until its full decode arrives; a
// decode that is no longer wanted then, or that belongs to another artwork, is dropped.
class PictureSharpener : public QObject
{
    Q_OBJECT

public:
    explicit PictureSharpener(QObject* parent = nullptr);
    ~PictureSharpener() override;

    // Workers come from this pool; the global one when null.
    void setThreadPool(QThreadPool* pool) { m_pool = pool; }

    // The pictures of artwork the view now needs sharper: each starts decoding unless it is
    // already; any other decoding stays unwanted until it is asked for again. A new artwork,
    // or none, drops every decode of the last one.
    void want(const std::shared_ptr<const Artwork>& artwork, const QList<qsizetype>& pictures);
    bool isDecoding() const { return !m_decoding.isEmpty(); }

Q_SIGNALS:
    // A full decode took its reduced picture's place: the items drawing it must repaint.
    void sharpened();
    // The last decode under way ended, whether it took its place or was dropped.
    void settled();

private:
    void arrived(qsizetype picture, quint64 generation, const QImage& full);

    QThreadPool* m_pool = nullptr;
    std::shared_ptr<const Artwork> m_artwork;
    QList<qsizetype> m_wanted;
    QList<qsizetype> m_decoding;
    quint64 m_generation = 0;
};
