// Prints the MIME type Qt gives each file named on the command line, one
// "FILE TYPE" line each: what every Qt and KDE program sees of it.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QMimeDatabase db;
    for (int i = 1; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        std::printf("%s %s\n", argv[i], qPrintable(db.mimeTypeForFile(name).name()));
    }
    return 0;
}
