// The web engine lives in a library of its own, loaded the first time page C
// is shown: linked into the program, its libraries and the shared OpenGL
// context it needs cost 0.17 s of CPU and 80 MB at every start.

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QWebEngineSettings>
#include <QWebEngineView>

// Qt's own hooks for the context that every OpenGL context of the
// application shares with; the engine reads it when it starts.
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {

// What the application would have made at its start had it been asked to:
// made here, just before the engine's first use.
void provideSharedContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(qApp);
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget *nolvaCreateWebView(QWidget *parent)
{
    provideSharedContext();
    auto *view = new QWebEngineView(parent);
    // A local page must not read the user's other files, as today's
    // browsers hold it.
    view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    return view;
}
