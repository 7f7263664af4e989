/*
 * Works out which page the foreground browser window shows. captureForegroundPage picks the
 * browser family from the window class through RecognitionTable, and reads a title from the window
 * name using that family's suffixes and bare names. Unless the window is private, it asks the
 * family's service through the query. The reply's title is taken from inside brackets or only
 * trimmed, following the family's rule, and comes back with the reply's address. Without a reply,
 * the window-name title is returned with an empty address.
 */
#include "main/core/pagecapture.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vellumite {

namespace {

// Wine shows Internet Explorer's windows under its program's name.
constexpr std::array InternetExplorerClasses { QStringView(u"iexplore.exe") };
constexpr std::array InternetExplorerSuffixes { QStringView(u" - Windows Internet Explorer"),
                                                QStringView(u" - Internet Explorer") };
constexpr std::array OperaClasses { QStringView(u"Opera"), QStringView(u"opera") };
constexpr std::array OperaSuffixes { QStringView(u" - Opera") };
// "firefox" also covers Debian's "firefox-esr".
constexpr std::array MozillaClasses { QStringView(u"Firefox"),   QStringView(u"firefox"),
                                      QStringView(u"SeaMonkey"), QStringView(u"seamonkey"),
                                      QStringView(u"Iceweasel"), QStringView(u"iceweasel") };
constexpr std::array MozillaSuffixes {
    QStringView(u" \u2014 Mozilla Firefox"),
    QStringView(u" - Mozilla Firefox"),
    QStringView(u" \u2014 Firefox"),
    QStringView(u" - Firefox"),
    QStringView(u" - SeaMonkey"),
    QStringView(u" \u2014 SeaMonkey"),
    QStringView(u" - Iceweasel"),
};
constexpr std::array MozillaPrivateSuffixes {
    QStringView(u" \u2014 Mozilla Firefox Private Browsing"),
    QStringView(u" - Mozilla Firefox Private Browsing"),
    QStringView(u" \u2014 Firefox Private Browsing"),
    QStringView(u" - Firefox Private Browsing"),
};
constexpr std::array MozillaNames { QStringView(u"Mozilla Firefox"), QStringView(u"Firefox"),
                                    QStringView(u"SeaMonkey"), QStringView(u"Iceweasel") };
constexpr std::array MozillaPrivateNames { QStringView(u"Mozilla Firefox Private Browsing"),
                                           QStringView(u"Firefox Private Browsing") };
// Firefox keeps the first 256 characters (UTF-16 units) of a longer title in its window name.
constexpr qsizetype MozillaTitleLimit = 256;

// Only the Firefox entry has private suffixes, bare window names and a title limit. The others
// leave these empty and 0, so their window names are only cut at a title suffix.
const std::array<BrowserRecognition, 3> RecognitionTable { {
    { u"IExplore", TitleRule::Trimmed, InternetExplorerClasses, InternetExplorerSuffixes, {}, {}, {}, 0 },
    { u"Opera", TitleRule::InsideBrackets, OperaClasses, OperaSuffixes, {}, {}, {}, 0 },
    { u"Firefox", TitleRule::Trimmed, MozillaClasses, MozillaSuffixes, MozillaPrivateSuffixes, MozillaNames,
      MozillaPrivateNames, MozillaTitleLimit },
} };

bool isOneOf(QStringView text, std::span<const QStringView> names)
{
    return std::find(names.begin(), names.end(), text) != names.end();
}

// The name without the first of `suffixes` that it ends with; nothing when it ends with none.
std::optional<QStringView> withoutSuffix(QStringView name, std::span<const QStringView> suffixes)
{
    for (QStringView suffix : suffixes) {
        if (name.endsWith(suffix))
            return name.chopped(suffix.size());
    }
    return std::nullopt;
}

QStringView insideFirstBrackets(QStringView text)
{
    // With no '[' the whole text is searched for ']'. With no ']' the result is empty. "Page
    // [News] x" gives "News".
    const qsizetype open = text.indexOf(u'[');
    if (open >= 0)
        text = text.mid(open + 1);
    const qsizetype close = text.indexOf(u']');
    return close < 0 ? QStringView() : text.first(close);
}

} // namespace

std::span<const BrowserRecognition> browserRecognitionTable()
{
    return RecognitionTable;
}

const BrowserRecognition *recogniseBrowser(const QString &className)
{
    const BrowserRecognition *found = nullptr;
    for (const BrowserRecognition &family : RecognitionTable) {
        for (QStringView name : family.classNames) {
            // Every family is scanned, and a later match replaces an earlier one. A class
            // containing both "Opera" and "firefox" therefore counts as Firefox.
            if (className.contains(name, Qt::CaseSensitive))
                found = &family;
        }
    }
    return found;
}

QString trimBelow33(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Code units below 33, which are the blank and the control characters, are stripped from both
    // ends only: " \tA  B\n" gives "A  B".
    while (begin < end && text.at(begin).unicode() < 33)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() < 33)
        --end;
    return text.sliced(begin, end - begin).toString();
}

CapturedPage applyReplyRules(TitleRule rule, const WindowInfoReply &reply)
{
    QStringView title = reply.title;
    if (rule == TitleRule::InsideBrackets)
        title = insideFirstBrackets(title);
    return { trimBelow33(title), reply.address };
}

NamedPage pageFromWindowName(const QString &windowName, const BrowserRecognition &family)
{
    const QString whole = trimBelow33(windowName);
    // A window named only by the private name shows no page, but it is still private, so no
    // address is asked for. The bare browser name gives an empty default page.
    if (isOneOf(whole, family.privateNames))
        return { QString(), TitleForm::Whole, true };
    if (isOneOf(whole, family.names))
        return {};
    NamedPage page;
    // A private suffix marks the window private. A name that ends with no known suffix is kept
    // whole as the title.
    std::optional<QStringView> title = withoutSuffix(windowName, family.privateSuffixes);
    page.privateWindow = title.has_value();
    if (!title)
        title = withoutSuffix(windowName, family.titleSuffixes).value_or(windowName);
    // Firefox cuts a longer title to the limit and then drops the blank the cut may end in: one at most,
    // as a page's title has its runs of blanks collapsed. A cut through a character outside the Basic
    // Multilingual Plane leaves its first half, which the window name shows as a replacement character.
    if (family.titleLimit > 0 && title->size() >= family.titleLimit - 1) {
        // With the limit of 256, a title of 255 or 256 units may have been cut, so it is marked as
        // only the start of the page's title. At exactly 256 units, a trailing replacement
        // character is dropped before trimming.
        page.form = TitleForm::Start;
        if (title->size() == family.titleLimit && title->endsWith(QChar::ReplacementCharacter))
            title->chop(1);
    }
    page.title = trimBelow33(*title);
    return page;
}

CapturedPage captureForegroundPage(const std::optional<ForegroundWindowInfo> &window,
                                   const BrowserPageQuery &query)
{
    // No foreground window, or a class that no family matches, gives an empty page.
    if (!window)
        return {};
    const BrowserRecognition *family = recogniseBrowser(window->className);
    if (!family)
        return {};
    const NamedPage named = pageFromWindowName(window->title, *family);
    // A private window is never queried: its title comes back with an empty address.
    if (named.privateWindow)
        return { named.title, QString() };
    const std::optional<WindowInfoReply> reply = query.requestWindowInfo(
        { family->service.toString(), window->processId, named.title, named.form, window->place });
    if (!reply)
        return { named.title, QString() };
    // The reply's title replaces the one read from the window name, after the family's rule and
    // the trimming are applied.
    return applyReplyRules(family->titleRule, *reply);
}

} // namespace vellumite
