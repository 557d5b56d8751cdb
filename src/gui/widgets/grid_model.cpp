#include "gui/widgets/grid_model.h"

#include "core/base/collation.h"
#include "core/base/dates.h"
#include "core/base/money.h"
#include "core/base/money_total.h"
#include "core/data/db_error.h"
#include "core/data/query.h"

#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <deque>
#include <numeric>

namespace {

QString display(const QVariant &v, GridColumn::Kind kind)
{
    if (v.isNull())
        return QString();
    switch (kind) {
    case GridColumn::Kind::Money:
        return Money::fromUnits(v.toLongLong()).toString();
    case GridColumn::Kind::Date: {
        const QString s = v.toString();
        const QDate d = dates::fromStore(s);
        return d.isValid() ? dates::shortDate(d) : s;
    }
    case GridColumn::Kind::Time:   // as stored
    case GridColumn::Kind::Text:
        break;
    }
    return v.toString();
}

// Numbers of the distinct values of a column, by a 64-bit handle (where a text lies,
// or an integer): an open hash, so a million rows take a few milliseconds.
class DistinctIds {
public:
    // The id of handle; when it is new, next (and added is set).
    quint32 idOf(qint64 handle, quint32 next, bool &added)
    {
        if (size_ * 2 >= slots_.size())
            grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = hashOf(handle) & mask;; i = (i + 1) & mask) {
            Slot &s = slots_[i];
            if (s.id == 0) {
                s = {handle, next};
                ++size_;
                added = true;
                return next;
            }
            if (s.handle == handle) {
                added = false;
                return s.id;
            }
        }
    }

private:
    struct Slot {
        qint64 handle = 0;
        quint32 id = 0;   // 0: free
    };
    static size_t hashOf(qint64 v)
    {
        quint64 x = quint64(v) * 0x9E3779B97F4A7C15ull;
        return size_t(x ^ (x >> 29));
    }
    void grow()
    {
        std::vector<Slot> old(std::max<size_t>(1024, slots_.size() * 2));
        old.swap(slots_);
        const size_t mask = slots_.size() - 1;
        for (const Slot &s : old) {
            if (s.id == 0)
                continue;
            size_t i = hashOf(s.handle) & mask;
            while (slots_[i].id != 0)
                i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
};

// The extent of the amounts of one column, enough to know how wide the widest
// shown text is without formatting every row.
class MoneyExtent {
public:
    void add(qint64 units)
    {
        any_ = true;
        negative_ = negative_ || units < 0;
        const quint64 a = units < 0 ? 0 - quint64(units) : quint64(units);
        largest_ = std::max(largest_, a);
        if (decimals_ < 4 && a % Money::Scale != 0)
            decimals_ = std::max(decimals_, a % 10 ? 4 : a % 100 ? 3 : a % 1000 ? 2 : 1);
    }
    // Its shortest decimal text with each digit "0": at least as wide in digits,
    // sign and point as every amount added.
    QString shape() const
    {
        if (!any_)
            return QString();
        int whole = 1;
        for (quint64 w = largest_ / quint64(Money::Scale); w >= 10; w /= 10)
            ++whole;
        QString s(negative_ ? QStringLiteral("-") : QString());
        s += QString(whole, u'0');
        if (decimals_ > 0)
            s += u'.' + QString(decimals_, u'0');
        return s;
    }

private:
    bool any_ = false;
    bool negative_ = false;
    quint64 largest_ = 0;
    int decimals_ = 0;
};

// The forms of a column's texts, each digit "0" (one form for every mobile number),
// each once: few for a category, a phone or card number. Measuring forms instead of
// rows keeps a list of a million rows quick.
class TextForms {
public:
    void add(QByteArrayView utf8)
    {
        if (tooMany_ || utf8.isEmpty())
            return;
        QVarLengthArray<char, 64> form(utf8.size());
        for (qsizetype i = 0; i < utf8.size(); ++i)
            form[i] = utf8[i] >= '0' && utf8[i] <= '9' ? '0' : utf8[i];
        if (forms_.contains(QByteArray::fromRawData(form.constData(), form.size())))
            return;
        if (forms_.size() == Most) {
            // Free text: it gives way to the other columns as any text does.
            tooMany_ = true;
            forms_.clear();
            return;
        }
        forms_.insert(QByteArray(form.constData(), form.size()));
    }
    QStringList forms() const
    {
        QStringList out;
        for (const QByteArray &f : forms_)
            out << QString::fromUtf8(f);
        return out;
    }

private:
    static constexpr qsizetype Most = 256;
    QSet<QByteArray> forms_;
    bool tooMany_ = false;
};

// The longest a shown date or time gets, every digit "0": days and months of two
// digits. A date column keeps its room while it lists nothing, so a load doesn't
// move the columns.
QString dayOrTimeShape(GridColumn::Kind kind)
{
    if (kind == GridColumn::Kind::Time)
        return QStringLiteral("00:00:00");
    QString s = dates::shortDate(QDate(2000, 12, 28));
    for (QChar &c : s) {
        if (c.isDigit())
            c = u'0';
    }
    return s;
}

// An order-preserving unsigned form of a signed number.
quint64 orderKey(qint64 v) { return quint64(v) ^ (quint64(1) << 63); }

} // namespace

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent) {}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    columns_ = columns;
    keys_.clear();
    resolveFields();
    rebuildInverse();
    endResetModel();
    computeFooters();
}

void GridModel::setQuery(Query *query)
{
    query_ = query;
    reload();
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(order_.size()); }
int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QString GridModel::cellText(int row, int column) const
{
    if (row < 0 || row >= order_.size() || column < 0 || column >= columns_.size() || fieldIndex_[column] < 0)
        return QString();
    const RowStore &s = query_->store();
    const int r = order_[row];
    const int f = fieldIndex_[column];
    const GridColumn::Kind kind = columns_[column].kind;
    switch (s.type(r, f)) {
    case RowStore::Null:
        return QString();
    case RowStore::Integer:
        if (kind == GridColumn::Kind::Money)
            return Money::fromUnits(s.integer(r, f)).toString();
        break;
    case RowStore::Text:
        if (kind == GridColumn::Kind::Text || kind == GridColumn::Kind::Time)
            return QString::fromUtf8(s.bytes(r, f));
        if (kind == GridColumn::Kind::Date) {
            // Dates repeat, and each one shared is stored once: format it once.
            QHash<qint64, QString> &shown = shownTexts_[size_t(column)];
            const auto it = shown.constFind(s.place(r, f));
            if (it != shown.constEnd())
                return *it;
            if (shown.size() >= 65536)
                shown.clear();
            return *shown.insert(s.place(r, f), display(s.value(r, f), kind));
        }
        break;
    default:
        break;
    }
    return display(s.value(r, f), kind);
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columns_[index.column()].alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return {};
    if (role == Qt::DisplayRole) {
        QString title = columns_[section].title;
        for (int i = 0; i < keys_.size(); ++i) {
            if (keys_[i].column != section)
                continue;
            title += keys_[i].ascending ? QStringLiteral(" ▲") : QStringLiteral(" ▼");
            if (keys_.size() > 1)
                title += QString::number(i + 1);
        }
        return title;
    }
    if (role == Qt::ToolTipRole)
        return columns_[section].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

void GridModel::resolveFields()
{
    fieldIndex_.clear();
    for (const GridColumn &c : columns_)
        fieldIndex_.append(query_ ? query_->columnIndex(c.field) : -1);
    const int n = query_ ? query_->rowCount() : 0;
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0);
    dropCaches();
}

void GridModel::dropCaches()
{
    sortColumns_.clear();
    sortColumns_.resize(size_t(columns_.size()));
    shownTexts_.clear();
    shownTexts_.resize(size_t(columns_.size()));
}

void GridModel::rebuildInverse()
{
    inverse_.resize(order_.size());
    for (int i = 0; i < order_.size(); ++i)
        inverse_[order_[i]] = i;
}

void GridModel::reload()
{
    beginResetModel();
    resolveFields();
    applySort();
    rebuildInverse();
    endResetModel();
    computeFooters();
}

void GridModel::sortBy(const QList<DataGrid::SortKey> &keys)
{
    keys_.clear();
    for (const auto &k : keys) {
        if (k.column >= 0 && k.column < columns_.size())
            keys_.append(k);
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::iota(order_.begin(), order_.end(), 0);
    applySort();
    rebuildInverse();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

GridModel::SortColumn GridModel::makeSortColumn(int column) const
{
    const RowStore &s = query_->store();
    const int f = fieldIndex_[column];
    const size_t n = size_t(s.rowCount());
    SortColumn sc;
    if (columns_[column].kind == GridColumn::Kind::Money) {
        sc.amount.resize(n);
        sc.present.resize(n);
        for (size_t r = 0; r < n; ++r) {
            const RowStore::Type t = s.type(int(r), f);
            sc.present[r] = t != RowStore::Null;
            sc.amount[r] = orderKey(t == RowStore::Integer ? s.integer(int(r), f) : s.value(int(r), f).toLongLong());
        }
        return sc;
    }

    // Every other column sorts by its stored text, each distinct value ranked once.
    // A distinct value is read from the first row that holds it, or from the texts
    // made here for cells that hold no text.
    std::vector<quint32> id(n);       // 1-based; 0: an empty cell
    std::vector<qint32> source;       // per id: its row, or -1 - its place in made
    std::deque<QByteArray> made;
    DistinctIds byPlace, byNumber;
    const bool shared = s.sharesTexts(f);
    auto add = [&](qint32 from) {
        source.push_back(from);
        return quint32(source.size());
    };
    for (size_t r = 0; r < n; ++r) {
        bool added = false;
        const int row = int(r);
        switch (s.type(row, f)) {
        case RowStore::Null:
            break;
        case RowStore::Text:
        case RowStore::Blob:
            if (!shared) {   // texts that hardly repeat are ranked as they come
                id[r] = add(row);
                break;
            }
            id[r] = byPlace.idOf(s.place(row, f), quint32(source.size() + 1), added);
            if (added)
                add(row);
            break;
        case RowStore::Integer:
            id[r] = byNumber.idOf(s.integer(row, f), quint32(source.size() + 1), added);
            if (added) {
                made.push_back(QByteArray::number(s.integer(row, f)));
                add(-qint32(made.size()));
            }
            break;
        case RowStore::Real:
            made.push_back(s.value(row, f).toString().toUtf8());
            id[r] = add(-qint32(made.size()));
            break;
        }
    }
    const std::vector<quint32> rank = collation::ranks(qsizetype(source.size()), [&](qsizetype i) {
        const qint32 from = source[size_t(i)];
        return from >= 0 ? s.bytes(from, f) : QByteArrayView(made[size_t(-1 - from)]);
    });
    sc.rank.resize(n);
    for (size_t r = 0; r < n; ++r)
        sc.rank[r] = id[r] ? rank[id[r] - 1] : 0;
    return sc;
}

void GridModel::SortColumn::removeRow(size_t row)
{
    if (!rank.empty())
        rank.erase(rank.begin() + qsizetype(row));
    if (!amount.empty()) {
        amount.erase(amount.begin() + qsizetype(row));
        present.erase(present.begin() + qsizetype(row));
    }
}

const GridModel::SortColumn &GridModel::sortColumn(int column)
{
    auto &cached = sortColumns_[size_t(column)];
    if (!cached)
        cached = std::make_unique<SortColumn>(makeSortColumn(column));
    return *cached;
}

void GridModel::applySort()
{
    // Only the columns sorted by now keep their keys (a reversal needs them again).
    for (size_t c = 0; c < sortColumns_.size(); ++c) {
        if (std::none_of(keys_.begin(), keys_.end(), [c](const DataGrid::SortKey &k) { return size_t(k.column) == c; }))
            sortColumns_[c].reset();
    }
    if (keys_.isEmpty() || order_.isEmpty() || !query_)
        return;
    struct Key {
        const SortColumn *column;
        bool ascending;
    };
    std::vector<Key> sortKeys;
    for (const auto &k : keys_) {
        if (fieldIndex_[k.column] >= 0)
            sortKeys.push_back({&sortColumn(k.column), k.ascending});
    }
    if (sortKeys.empty())
        return;
    // Equal values keep the query's order, as a stable sort would.
    if (sortKeys.size() == 1) {
        const SortColumn &sc = *sortKeys[0].column;
        const bool ascending = sortKeys[0].ascending;
        struct Item {
            quint64 key;
            qint32 row;
            bool present;
        };
        std::vector<Item> items(size_t(order_.size()));
        for (size_t r = 0; r < items.size(); ++r)
            items[r] = {sc.keyAt(r), qint32(r), sc.presentAt(r)};
        std::sort(items.begin(), items.end(), [ascending](const Item &a, const Item &b) {
            if (a.present != b.present)
                return ascending ? a.present < b.present : a.present > b.present;
            if (a.key != b.key)
                return ascending ? a.key < b.key : a.key > b.key;
            return a.row < b.row;
        });
        for (size_t i = 0; i < items.size(); ++i)
            order_[qsizetype(i)] = items[i].row;
        return;
    }
    std::sort(order_.begin(), order_.end(), [&sortKeys](int a, int b) {
        for (const Key &k : sortKeys) {
            const SortColumn &sc = *k.column;
            const bool pa = sc.presentAt(size_t(a)), pb = sc.presentAt(size_t(b));
            if (pa != pb)
                return k.ascending ? pa < pb : pa > pb;
            const quint64 ka = sc.keyAt(size_t(a)), kb = sc.keyAt(size_t(b));
            if (ka != kb)
                return k.ascending ? ka < kb : ka > kb;
        }
        return a < b;
    });
}

void GridModel::removeQueryRow(int queryRow)
{
    if (queryRow < 0 || queryRow >= inverse_.size())
        return;
    const int g = inverse_[queryRow];
    beginRemoveRows({}, g, g);
    order_.remove(g);
    for (int &r : order_) {
        if (r > queryRow)
            --r;
    }
    for (auto &sc : sortColumns_) {
        if (sc)
            sc->removeRow(size_t(queryRow));
    }
    rebuildInverse();
    endRemoveRows();
    computeFooters();
}

void GridModel::computeFooters()
{
    footers_.clear();
    widest_.clear();
    const int n = query_ ? query_->rowCount() : 0;
    for (int c = 0; c < columns_.size(); ++c) {
        const GridColumn &col = columns_[c];
        const int f = fieldIndex_.value(c, -1);
        const bool money = col.kind == GridColumn::Kind::Money;
        // One pass per Money column gives both its sum and the extent of its amounts,
        // as the cells show them (a stored value that is no integer as its number).
        MoneyExtent extent;
        std::optional<MoneyTotal> total;
        if (col.footer == GridColumn::Footer::Sum)
            total.emplace();
        QString sumError;
        if ((money || total) && f >= 0) {
            const RowStore &s = query_->store();
            for (int r = 0; r < n; ++r) {
                const RowStore::Type t = s.type(r, f);
                if (t == RowStore::Null)
                    continue;
                const qint64 units = t == RowStore::Integer ? s.integer(r, f) : s.value(r, f).toLongLong();
                extent.add(units);
                if (!total || !sumError.isEmpty())
                    continue;
                // Exact over all rows. A stored value that is no amount (a fraction, a
                // text, one out of range) can't be summed: its error is shown instead.
                try {
                    if (t == RowStore::Integer && Money::fromUnits(units).inRange())
                        total->add(units);
                    else
                        total->add(field::money(s.value(r, f)));
                } catch (const DbError &e) {
                    sumError = e.message();
                }
            }
        }
        if (money) {
            const QString shape = extent.shape();
            widest_.append(shape.isEmpty() ? QStringList() : QStringList{shape});
        } else if (col.kind == GridColumn::Kind::Date || col.kind == GridColumn::Kind::Time) {
            widest_.append(QStringList{dayOrTimeShape(col.kind)});
        } else if (col.whole && f >= 0) {
            const RowStore &s = query_->store();
            TextForms forms;
            for (int r = 0; r < n; ++r) {
                switch (s.type(r, f)) {
                case RowStore::Null:
                    break;
                case RowStore::Text:
                    forms.add(s.bytes(r, f));
                    break;
                default:
                    forms.add(s.value(r, f).toString().toUtf8());
                }
            }
            widest_.append(forms.forms());
        } else {
            widest_.append(QStringList());
        }
        switch (col.footer) {
        case GridColumn::Footer::None:
            footers_.append(QString());
            break;
        case GridColumn::Footer::Text:
            footers_.append(col.footerText);
            break;
        case GridColumn::Footer::Count:
            footers_.append(QString::number(n));
            break;
        case GridColumn::Footer::Sum: {
            // A total that Money can't hold is said, never wrapped.
            const auto sum = total->value();
            footers_.append(!sumError.isEmpty() ? sumError : sum ? sum->toString() : overflowText());
            break;
        }
        }
    }
    emit footersChanged();
}
