#pragma once

#include "ui/app/Result.h"

#include <QString>
#include <QUrl>

class QWidget;

// Creates the web engine's view from the library that holds the engine,
// or tells why it cannot.
Result<QWidget *> createWebView(QWidget *parent);

// What the view shows, and asking it to load an address.
void loadInWebView(QWidget *view, const QUrl &address);
