#pragma once

#include <QUrl>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWebEngineView;

// Page C: an address box, the HTML表示 button and the page area. The web
// engine is started the first time the page is shown, so that it never
// slows the editor's start.
class WebPage : public QWidget
{
    Q_OBJECT
public:
    explicit WebPage(QWidget *parent = nullptr);

    QLineEdit *addressBox() const { return m_c03adE; }
    QPushButton *showButton() const { return m_c02htmB; }
    // The engine's view, created on first use.
    QWebEngineView *view();
    bool hasView() const { return m_view != nullptr; }

    // The address exactly as typed: not trimmed, no scheme added.
    static QUrl addressFromText(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_c03adE;
    QPushButton *m_c02htmB;
    QVBoxLayout *m_column;
    QWebEngineView *m_view = nullptr;
};
