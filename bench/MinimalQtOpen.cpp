// The floor the editor is measured against: a minimal Qt program that reads
// a UTF-8 file, decodes it with QString::fromUtf8, hands it to a
// QPlainTextEdit and shows the window.

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QPlainTextEdit edit;
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::ReadOnly))
            edit.setPlainText(QString::fromUtf8(file.readAll()));
    }
    edit.resize(708, 608);
    edit.show();
    return QApplication::exec();
}
