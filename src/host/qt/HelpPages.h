// The pages of resources/help, as Markdown.
#pragma once

#include <QList>
#include <QString>

namespace host {

struct HelpPage {
    QString title;
    QList<int> contexts;
    QString body;
};

QList<HelpPage> ParseHelpPages(const QString& markdown);

// The Markdown shown for an address: "#50251" (a context), "page:7", "find:words" or "" (the contents).
QString HelpText(const QList<HelpPage>& pages, const QString& address);

}  // namespace host
