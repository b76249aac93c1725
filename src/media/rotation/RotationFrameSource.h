#pragma once

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

// Reads and decodes the frames of one rotation on worker threads and hands each over, decoded
// and ready to draw, on the event loop. Frames are read only from inside the content folder,
// and all frames together stay within a memory budget.
class RotationFramePool;

class RotationFrameSource : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MAX_FRAME_FILE_BYTES = 32 * 1024 * 1024;
    // Decoded bytes of every frame of one rotation together.
    static constexpr qint64 MAX_DECODED_BYTES = qint64(1024) * 1024 * 1024;

    explicit RotationFrameSource(QObject* parent = nullptr);
    ~RotationFrameSource() override;

    // contentFolder: the folder every frame path is relative to, and which no frame may leave.
    void setContentFolder(const QString& folder);
    QString contentFolder() const { return m_folder; }
    // Where the frames' memory comes from and goes back to, from the next request on; without a
    // pool, from and to the system.
    void setFramePool(std::shared_ptr<RotationFramePool> pool);

    // Starts reading the frame at path (as written in the description); the answer comes later
    // as loaded or failed, never inside this call.
    void request(int index, const QString& path);
    // Drops every request still running and starts a fresh budget.
    void cancel();
    int running() const { return int(m_watchers.size()); }

    // The absolute path that a frame path names inside folder, or empty when the path is not a
    // plain relative path: empty, absolute, with a backslash, a NUL, a colon or a part that
    // starts with a dot ("..", ".hidden").
    static QString plainPath(const QString& path, const QString& folder);

Q_SIGNALS:
    void loaded(int index, const QImage& image);
    void failed(int index, const QString& path);

private:
    struct Budget;
    struct Result
    {
        QImage image;
        bool ok = false;
    };
    static Result read(const QString& file, const QString& root,
                       const std::shared_ptr<Budget>& budget);
    void finish(int index, const QString& path, quint64 generation);

    QString m_folder;
    std::shared_ptr<RotationFramePool> m_pool;
    std::shared_ptr<Budget> m_budget;
    quint64 m_generation = 0;
    QHash<int, QFutureWatcher<Result>*> m_watchers;
};
