/*
 * Turns mouse drags and drops on three watched widgets into moves of links and sections, or into a
 * new link. eventFilter arms on a left press, starts a drag once the mouse has gone far enough,
 * and passes a drop to dropped, which picks moveRow, moveRowTo, moveSection or addDropped by
 * target and format. The window's own drags carry only position numbers, so the links and sections
 * themselves are read from the catalogue at drop time. Each move calls takeBackTyped before it
 * changes the catalogue, and reloads the views afterwards.
 */
#include "ui/commands/linkdrops.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFrame>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <algorithm>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/document.h"
#include "platform/codepage/outsidedoor.h"
#include "platform/codepage/outsidetext.h"
#include "ui/commandguard.h"
#include "ui/messages.h"
#include "ui/prompter.h"
#include "ui/uitext.h"
#include "ui/undo/undohistory.h"
#include "ui/views/gridrows.h"
#include "ui/views/linkviews.h"

namespace mirel {

namespace {

QString quoted(const QString& name) { return QStringLiteral("«") + name + QStringLiteral("»"); }

// "address\ntitle": the first line and the second.
DroppedLink splitAddressTitle(const QString& text) {
    // value() gives an empty string for a missing part, so text without a line break yields an
    // address and an empty title. Trimming also removes the "\r" of a "\r\n" line end.
    const QStringList parts = text.split(QLatin1Char('\n'));
    DroppedLink link;
    link.address = parts.value(0).trimmed();
    link.title = parts.value(1).trimmed();
    return link;
}

std::u16string utf16(const QString& s) {
    // QString and u16string both hold UTF-16 units, so the units are copied unchanged; the size
    // counts units, not characters.
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}

// The numbers a drag of the window carries ("section row", "section").
std::vector<int> numbers(const QMimeData& data, const char* type) {
    std::vector<int> out;
    // All or nothing: one word that is no number empties the result. A format the data lacks gives
    // empty bytes, which split into one empty word, so that also ends as an empty list. "4 3"
    // gives {4, 3}.
    for (const QByteArray& word : data.data(QLatin1String(type)).split(' ')) {
        bool ok = false;
        const int n = word.toInt(&ok);
        if (!ok) return {};
        out.push_back(n);
    }
    return out;
}

}  // namespace

std::optional<DroppedLink> droppedLink(const QMimeData& data) {
    DroppedLink link;
    if (data.hasFormat(QStringLiteral("text/x-moz-url"))) {
        const QByteArray bytes = data.data(QStringLiteral("text/x-moz-url"));
        // fromUtf16 counts in units of two bytes, hence the halved size: 40 bytes are 20 units. An
        // odd last byte is left out.
        link = splitAddressTitle(QString::fromUtf16(
            reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2));
    } else if (data.hasFormat(QStringLiteral("_NETSCAPE_URL"))) {
        link = splitAddressTitle(QString::fromUtf8(data.data(QStringLiteral("_NETSCAPE_URL"))));
    } else if (data.hasFormat(QStringLiteral("text/uri-list"))) {
        // One address a line; a line starting with "#" is a comment.
        const QString list = QString::fromUtf8(data.data(QStringLiteral("text/uri-list")));
        for (const QString& line : list.split(QLatin1Char('\n'))) {
            const QString address = line.trimmed();
            if (address.isEmpty() || address.startsWith(QLatin1Char('#'))) continue;
            link.address = address;
            break;
        }
    }
    if (link.address.isEmpty()) return std::nullopt;
    return link;
}

LinkDrops::LinkDrops(QWidget& window, QAbstractItemView* sections, QTableView* grid,
                     LinkViews& views, UndoHistory& history, Prompter& prompter, AddLink addLink,
                     QObject* parent)
    : QObject(parent), window_(window), list_(sections), grid_(grid),
      listViewport_(sections->viewport()), gridViewport_(grid->viewport()), views_(views),
      history_(history), prompter_(prompter), addLink_(std::move(addLink)) {
    // The window is watched as well as the two viewports, so that a link from a browser can land
    // outside the views.
    for (QWidget* w : {static_cast<QWidget*>(&window_), listViewport_, gridViewport_}) {
        w->setAcceptDrops(true);
        w->installEventFilter(this);
    }
    auto* mark = new QFrame(listViewport_);
    mark->setObjectName(QStringLiteral("DropTarget"));
    // The frame lies over the list's viewport, so it must let mouse events through to the list
    // below.
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->setStyleSheet(QStringLiteral("QFrame { border: 2px solid palette(highlight); }"));
    mark->hide();
    dropMark_ = mark;
}

void LinkDrops::markDropTarget(const QMimeData* data, const QPoint& at) {
    const bool ours = data && (data->hasFormat(QLatin1String(kLinkRowMime)) ||
                               data->hasFormat(QLatin1String(kSectionMime)));
    // The frame is shown only for the window's own drags over an actual section. A browser link,
    // empty space below the list or null data hides it.
    const QModelIndex over = ours ? list_->indexAt(at) : QModelIndex();
    if (!over.isValid()) {
        dropMark_->hide();
        return;
    }
    dropMark_->setGeometry(list_->visualRect(over));
    dropMark_->show();
    dropMark_->raise();
}

bool LinkDrops::startDrag(QWidget* viewport, const QPoint& at) {
    auto* mime = new QMimeData;
    if (viewport == gridViewport_) {
        const int row = grid_->indexAt(at).row();
        const int section = views_.selectedSection();
        if (row < 0 || section < 0) {
            delete mime;
            return false;
        }
        // The section is written as its index from 0, but the row from 1, as the grid rows are
        // counted. The third row of the section at index 4 is sent as "4 3".
        mime->setData(QLatin1String(kLinkRowMime),
                      QByteArray::number(section) + ' ' + QByteArray::number(row + 1));
    } else {
        const int section = list_->indexAt(at).row();
        if (section < 0) {
            delete mime;
            return false;
        }
        mime->setData(QLatin1String(kSectionMime), QByteArray::number(section));
    }
    auto* drag = new QDrag(viewport);
    drag->setMimeData(mime);
    // exec returns only when the drag has ended, so a drop on this window is handled by
    // eventFilter while this call is still running.
    drag->exec(Qt::MoveAction);
    return true;
}

// The grid takes rows, the list takes rows and sections, and every target takes a link from
// outside. A section dragged over the grid falls through to droppedLink, which finds no address in
// it and refuses.
bool LinkDrops::accepts(QObject* target, const QMimeData& data) const {
    if (target == gridViewport_ && data.hasFormat(QLatin1String(kLinkRowMime))) return true;
    if (target == listViewport_ && (data.hasFormat(QLatin1String(kLinkRowMime)) ||
                                    data.hasFormat(QLatin1String(kSectionMime))))
        return true;
    return droppedLink(data).has_value();
}

bool LinkDrops::eventFilter(QObject* watched, QEvent* e) {
    const bool view = watched == gridViewport_ || watched == listViewport_;
    switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            // Only a left press on one of the two viewports can begin a drag. Returning false lets
            // the view handle the press too, so it can still select the row.
            armed_ = view && m->button() == Qt::LeftButton;
            pressed_ = m->position().toPoint();
            return false;
        }
        case QEvent::MouseButtonRelease:
            armed_ = false;
            return false;
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            // The distance is horizontal plus vertical: 6 across and 5 down count as 11. Below the
            // system's drag distance the move stays an ordinary one and goes on to the view.
            if (!armed_ || !view || !(m->buttons() & Qt::LeftButton) ||
                (m->position().toPoint() - pressed_).manhattanLength() <
                    QApplication::startDragDistance())
                return false;
            // Disarmed before startDrag, because mouse events may arrive while the drag runs and
            // must not start a second one. The press position is passed, so the item first pressed
            // is dragged even if the mouse has since left it.
            armed_ = false;
            return startDrag(static_cast<QWidget*>(watched), pressed_);
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDragMoveEvent*>(e);
            // Marked before the accept test, so that the frame also disappears when the data is
            // refused.
            if (watched == listViewport_) markDropTarget(d->mimeData(), d->position().toPoint());
            if (!accepts(watched, *d->mimeData())) return false;
            d->acceptProposedAction();
            return true;
        }
        case QEvent::DragLeave:
            if (watched == listViewport_) dropMark_->hide();
            return false;
        case QEvent::Drop: {
            if (watched == listViewport_) dropMark_->hide();
            auto* d = static_cast<QDropEvent*>(e);
            if (!dropped(watched, *d->mimeData(), d->position().toPoint())) return false;
            d->acceptProposedAction();
            return true;
        }
        default:
            return false;
    }
}

bool LinkDrops::dropped(QObject* target, const QMimeData& data, const QPoint& at) {
    if (!accepts(target, data)) return false;
    guarded(prompter_, [&] {
        const std::vector<int> row = numbers(data, kLinkRowMime);
        const std::vector<int> section = numbers(data, kSectionMime);
        // A drag that began on another section than the one shown is stale.
        const bool rowOfShown = row.size() == 2 && row[0] == views_.selectedSection();
        if (target == gridViewport_ && rowOfShown) {
            // indexAt counts from 0 and moveRow from 1, hence the + 1. A drop below the last row
            // gives -1 and means the last place.
            const int over = grid_->indexAt(at).row();
            moveRow(row[1], over < 0 ? views_.rows().count() : over + 1);
        } else if (target == listViewport_ && rowOfShown) {
            // A row dropped on the empty part of the list names no section, so nothing moves; a
            // section dropped there goes to the end instead.
            const int over = list_->indexAt(at).row();
            if (over >= 0) moveRowTo(row[1], over);
        } else if (target == listViewport_ && section.size() == 1) {
            const int over = list_->indexAt(at).row();
            moveSection(section[0], over < 0 ? views_.sectionCount() - 1 : over);
        } else if (row.empty() && section.empty()) {
            addDropped(data);
        }
    });
    // True means the drop was taken, not that something moved: a stale drag or a drop on the same
    // place also ends here.
    return true;
}

void LinkDrops::moveRow(int from, int to) {
    // Comes before the links are read, so that the line numbers below are checked against the
    // section as it stands after this call.
    history_.takeBackTyped();
    const int sel = views_.selectedSection();
    Catalogue& cat = views_.document().catalogue();
    if (sel < 0) return;
    const LinkLines& lines = cat.at(static_cast<std::size_t>(sel)).links;
    const int n = static_cast<int>(lines.size());
    if (from < 1 || from > n) return;
    // Here n is at least 1, since from lies in 1..n, so the clamp has a valid range.
    to = std::clamp(to, 1, n);
    if (to == from) return;
    const QString address = views_.rows().cell(from, 1);
    std::vector<std::size_t> order;
    for (int i = 0; i < n; ++i)
        if (i != from - 1) order.push_back(static_cast<std::size_t>(i));
    // With 4 links, from 1 and to 3, the loop leaves {1, 2, 3} and inserting 0 at index 2 gives
    // {1, 2, 0, 3}: the moved link ends in place 3 and the others keep their order.
    order.insert(order.begin() + (to - 1), static_cast<std::size_t>(from - 1));
    LinkLines::Builder moved(lines);
    moved.reserve(order.size());
    for (std::size_t i : order) moved.addLineOf(lines, i);
    cat.setLinks(static_cast<std::size_t>(sel), moved.build());
    views_.LoadRazdel(-1);
    views_.rows().select(to);
    emit said(msg(to < from ? Msg::LinkMovedUp : Msg::LinkMovedDown, address));
}

void LinkDrops::moveRowTo(int from, int section) {
    history_.takeBackTyped();
    const int sel = views_.selectedSection();
    Catalogue& cat = views_.document().catalogue();
    if (sel < 0 || section == sel || section < 0 || static_cast<std::size_t>(section) >= cat.size())
        return;
    const LinkLines& lines = cat.at(static_cast<std::size_t>(sel)).links;
    if (from < 1 || static_cast<std::size_t>(from) > lines.size()) return;
    const QString address = views_.rows().cell(from, 1);
    LinkLines::Builder left(lines);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i != static_cast<std::size_t>(from - 1)) left.addLineOf(lines, i);
    const LinkLines& into = cat.at(static_cast<std::size_t>(section)).links;
    LinkLines::Builder added(into);
    for (std::size_t i = 0; i < into.size(); ++i) added.addLineOf(into, i);
    added.addLineOf(lines, static_cast<std::size_t>(from - 1));
    // Both new lists are filled from the old ones, and the target is finished before the first
    // setLinks, because the moved line is still read through the reference to the source section.
    LinkLines target = added.build();
    cat.setLinks(static_cast<std::size_t>(sel), left.build());
    cat.setLinks(static_cast<std::size_t>(section), std::move(target));
    views_.LoadRazdel(-1);
    emit said(msg(Msg::LinkMovedTo, address, quoted(views_.sectionText(section))));
}

void LinkDrops::moveSection(int from, int to) {
    const int count = views_.sectionCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
    history_.takeBackTyped();
    const QString name = views_.sectionText(from);
    CatalogueDocument& doc = views_.document();
    const int step = from < to ? 1 : -1;
    // Swapping neighbours step by step shifts the sections in between by one place and keeps their
    // order. From 1 to 3 swaps 1 with 2, then 2 with 3, so A B C D becomes A C D B.
    for (int i = from; i != to; i += step) {
        const int next = i + step;
        doc.swapSections(static_cast<std::size_t>(i), static_cast<std::size_t>(next));
    }
    // The list is filled anew before the selection is set, so that index to refers to the new
    // order and the moved section stays selected.
    views_.fillSectionList();
    views_.selectSection(to);
    views_.LoadRazdel(-1);
    // As Move up and Move down do.
    views_.SaveMain();
    emit said(msg(Msg::SectionMoved, quoted(name)));
}

void LinkDrops::addDropped(const QMimeData& data) {
    const std::optional<DroppedLink> link = droppedLink(data);
    if (!link) return;
    // Text from a web page: stored so that the page shows it as text, and no address
    // that would run code there.
    const DoorAddress address = throughDoor(Door::Drop, utf16(link->address));
    // A refused address ends here with a message showing its start, and addLink_ is not called.
    if (address.runsCode) {
        prompter_.message(msg(Msg::AddressRunsCode, fieldToQ(addressStart(address.stored))));
        return;
    }
    addLink_(address.stored, storedFromOutside(utf16(link->title), TextUnit::Field));
}

}  // namespace mirel
