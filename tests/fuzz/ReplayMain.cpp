#include "FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

// Runs a harness over saved inputs with the normal build: the folders it was built with, or the
// files and folders named on the command line. A crash or a sanitizer report fails the run.
int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList places;
    for (int i = 1; i < argc; ++i)
        places << QString::fromLocal8Bit(argv[i]);
    if (places.isEmpty())
        places = QStringLiteral(OSMIRA_FUZZ_INPUTS).split(u'|', Qt::SkipEmptyParts);
    QStringList files;
    for (const QString& place : places) {
        if (QFileInfo(place).isDir()) {
            const QDir dir(place);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                files << dir.filePath(name);
        } else {
            files << place;
        }
    }
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray input = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                               std::size_t(input.size()));
    }
    std::printf("replayed %lld inputs\n", static_cast<long long>(files.size()));
    return files.isEmpty() ? 1 : 0;
}
