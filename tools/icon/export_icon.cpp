// Writes the program's icon, as the program paints it, to a PNG file of the
// given size: export_icon <file.png> <pixels>. Used by the install rules for
// the hicolor icon.
#include "main/ButtonPictures.h"

#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: export_icon <file.png> <pixels>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const int size = QByteArray(argv[2]).toInt();
    const QPixmap pm = pictures::programIcon().pixmap(size, size);
    if (pm.width() != size || !pm.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "export_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
