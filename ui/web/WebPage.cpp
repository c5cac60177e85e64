/*
 * Builds a fixed strip of controls above an area that stays empty until the web view is needed.
 * The first show event calls view(), which creates the view or stores the error text; later calls
 * return whichever was kept. Errors are reported only through view()'s result.
 */
#include "ui/web/WebPage.h"

#include "ui/widgets/FixedPanel.h"
#include "ui/web/WebViewLoader.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


WebPage::WebPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cts"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto *panel = new FixedPanel(QStringLiteral("c01P"), {700, 50}, this);
    m_column->addWidget(panel);
    m_c02htmB = panel->place(new QPushButton(QStringLiteral("HTML表示")), {48, 8, 100, 30});
    m_c02htmB->setObjectName(QStringLiteral("c02htmB"));
    m_c02htmB->setAutoDefault(false);
    m_c03adE = panel->place(new QLineEdit(QStringLiteral("https://www.google.co.jp/search?q=")), {160, 10, 400, 28});
    m_c03adE->setObjectName(QStringLiteral("c03adE"));
    m_column->addStretch();
}

QUrl WebPage::addressFromText(const QString &text)
{
    return QUrl(text, QUrl::TolerantMode);
}

QString WebPage::invalidAddressMessage(const QString &text)
{
    return QStringLiteral("\"%1\" は有効なアドレスではありません").arg(text);
}

Result<QWidget *> WebPage::view()
{
    // A non-empty m_viewError marks a failed attempt and stops another, so the loader's error text
    // must not be empty.
    if (!m_view && m_viewError.isEmpty()) {
        const Result<QWidget *> created = createWebView(this);
        if (!created) {
            m_viewError = created.error();
        } else {
            m_view = *created;
            m_view->setObjectName(QStringLiteral("WebBrws"));
            // The panel is item 0 and the stretch item 1, so this must run before the view is
            // added; takeAt gives up ownership, hence the delete.
            delete m_column->takeAt(1); // the stretch that held the place
            m_column->addWidget(m_view, 1);
        }
    }
    if (!m_view)
        return failure(m_viewError);
    return m_view;
}

void WebPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A failure is shown when the user asks for a page, not on every show.
    static_cast<void>(view());
}
