/*
 * Splits Markdown into pages and answers an address with the Markdown to show. ParseHelpPages
 * makes the list, and HelpText picks a page, a search or the contents by how the address begins.
 * The links it writes have the form page:N and lead back to HelpText, so N must count in the same
 * list, in the same order.
 */
#include "host/qt/HelpPages.h"

#include <QMultiMap>
#include <QRegularExpression>
#include <algorithm>

namespace host {
namespace {

constexpr char kContentsTitle[] = "Contents";

QString PageText(const HelpPage& page) {
    return "# " + page.title + "\n" + page.body;
}

QString Links(const QList<HelpPage>& pages, const std::function<bool(const HelpPage&)>& wanted) {
    // Lower-case keys sort the links without regard to case, and pages that share a title each
    // keep a link.
    QMultiMap<QString, QString> byTitle;
    for (int index = 0; index < pages.size(); ++index) {
        const QString& title = pages[index].title;
        if (wanted(pages[index]))
            byTitle.insert(title.toLower(), "- [" + title + "](page:" + QString::number(index) + ")\n");
    }
    return byTitle.values().join("");
}

QString Contents(const QList<HelpPage>& pages) {
    const auto first = std::ranges::find(pages, QString(kContentsTitle), &HelpPage::title);
    return (first != pages.end() ? PageText(*first) : "") + "\n## All Pages\n\n" +
           Links(pages, [](const HelpPage& page) { return page.title != kContentsTitle; });
}

QString Search(const QList<HelpPage>& pages, const QString& phrase) {
    for (const HelpPage& page : pages)
        if (page.title.compare(phrase, Qt::CaseInsensitive) == 0) return PageText(page);
    const QStringList words = phrase.split(' ', Qt::SkipEmptyParts);
    if (words.empty()) return Contents(pages);  // every page would hold no words
    // A page must hold every word, in its title or body, in any order; part of a longer word
    // counts.
    const QString links = Links(pages, [&](const HelpPage& page) {
        return std::ranges::all_of(
            words, [&](const QString& word) { return PageText(page).contains(word, Qt::CaseInsensitive); });
    });
    return "# Search\n\n" + (links.isEmpty() ? "No page holds those words." : links);
}

}  // namespace

QList<HelpPage> ParseHelpPages(const QString& markdown) {
    // "# Saving {#100 #101}" gives the title "Saving" and "100 #101", from which the loop below
    // takes contexts 100 and 101. A "## " line does not match and stays in the body.
    static const QRegularExpression heading(R"(^# (.*?)\s*(?:\{#([^}]*)\})?\s*$)");
    QList<HelpPage> pages;
    for (const QString& line : markdown.split('\n')) {
        if (const QRegularExpressionMatch match = heading.match(line); match.hasMatch()) {
            pages.append({match.captured(1)});
            for (const QString& number : match.captured(2).remove('#').split(' ', Qt::SkipEmptyParts))
                pages.last().contexts << number.toInt();
        } else if (!pages.empty()) {
            // Lines before the first heading are dropped.
            pages.last().body += line + '\n';
        }
    }
    return pages;
}

QString HelpText(const QList<HelpPage>& pages, const QString& address) {
    const QString argument = address.section(':', 1);
    if (address.startsWith("find:")) return Search(pages, argument.simplified());
    // A number past the end gives a default page, shown as an empty heading.
    if (address.startsWith("page:")) return PageText(pages.value(argument.toInt()));
    if (!address.startsWith('#')) return Contents(pages);

    // Several pages may share a context, as the dialogs of one command do.
    QString text;
    for (const HelpPage& page : pages)
        if (page.contexts.contains(address.mid(1).toInt())) text += PageText(page) + '\n';
    return text.isEmpty() ? "There is no page on that subject.\n\n" + Contents(pages) : text;
}

}  // namespace host
