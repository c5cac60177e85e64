// The web engine lives in a library of its own, loaded the first time page C
// is shown: linked into the program, its size alone would double the
// editor's start-up time and memory.

#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget *nolvaCreateWebView(QWidget *parent)
{
    return new QWebEngineView(parent);
}
