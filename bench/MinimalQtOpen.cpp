// The floor the editor is measured against: a minimal Qt program that reads
// a file, decodes it (QString::fromUtf8, or Qt's decoder for the encoding
// named after the file), hands it to a QPlainTextEdit and shows the window.

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QPlainTextEdit edit;
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::ReadOnly))
            edit.setPlainText(argc > 2 ? QString(QStringDecoder(argv[2]).decode(file.readAll()))
                                       : QString::fromUtf8(file.readAll()));
    }
    edit.resize(708, 608);
    edit.show();
    return QApplication::exec();
}
