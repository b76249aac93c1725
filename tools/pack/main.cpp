/*
 * Checks the argument count and that the content path is a folder, then leaves everything else,
 * creating the output folder included, to a single ContentPacker whose error text goes to stderr.
 */
#include "ContentPacker.h"

#include <QFileInfo>
#include <QTextStream>

// osmira-pack CONTENT_DIR OUT_DIR: writes the nine content archives; status 0 written, 1 failed,
// 2 misuse.
int main(int argc, char* argv[])
{
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: osmira-pack CONTENT_DIR OUT_DIR\n";
        return 2;
    }
    const QString content = QString::fromLocal8Bit(argv[1]);
    if (!QFileInfo(content).isDir()) {
        err << "osmira-pack: " << content << " is not a folder\n";
        return 2;
    }
    QString error;
    if (!ContentPacker(content).write(QString::fromLocal8Bit(argv[2]), &error)) {
        err << "osmira-pack: " << error << '\n';
        return 1;
    }
    return 0;
}
