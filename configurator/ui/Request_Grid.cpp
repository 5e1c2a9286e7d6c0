#include "Request_Grid.h"

#include "Control_Chars.h"
#include "Guarded.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QValidator>

#include <algorithm>

namespace {

// The drop-down cells: a pick-only list of the column's fixed entries; a cell stays empty
// until the user picks one.
class List_Delegate : public QStyledItemDelegate {
public:
    List_Delegate(QStringList items, QObject* parent) : QStyledItemDelegate(parent), items_(std::move(items)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setEditable(false);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->addItems(items_);
        return box;
    }
    // The list shows its entries whole even in a column the user narrowed.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        QRect rect = option.rect;
        rect.setWidth(std::max(rect.width(), editor->sizeHint().width()));
        editor->setGeometry(rect);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        box->setCurrentIndex(items_.indexOf(index.data().toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        if (box->currentIndex() >= 0) model->setData(index, box->currentText());
    }

private:
    QStringList items_;
};

// An edit that would put a control character into a cell (a paste, in practice: typing gives
// none) is undone, and `refused` is called; a text set by the program is only judged.
class Cell_Text_Validator : public QValidator {
public:
    Cell_Text_Validator(std::function<void()> refused, QObject* parent) : QValidator(parent), refused_(std::move(refused)) {}
    State validate(QString& input, int&) const override
    {
        if (!Has_Cell_Control_Char(input.toStdString())) return Acceptable;
        if (!quiet) refused_();
        return Invalid;
    }
    bool quiet = false;

private:
    std::function<void()> refused_;
};

// The edit cells: an editor takes no more characters than a cell holds, typed or pasted, and
// no control character.
class Text_Delegate : public QStyledItemDelegate {
public:
    Text_Delegate(std::function<void(int row, int column)> refused, QObject* parent)
        : QStyledItemDelegate(parent), refused_(std::move(refused))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setMaxLength(static_cast<int>(Max_Cell_Chars));
            const int row = index.row() + 1, column = index.column();
            line->setValidator(new Cell_Text_Validator([this, row, column] { refused_(row, column); }, line));
        }
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* validator = editor->findChild<Cell_Text_Validator*>();
        if (validator) validator->quiet = true;
        QStyledItemDelegate::setEditorData(editor, index);
        if (validator) validator->quiet = false;
    }

private:
    std::function<void(int row, int column)> refused_;
};

QColor Colour(unsigned rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

Request_Grid::Request_Grid(Request_Kind kind, QWidget* parent)
    : QTableWidget(Request_Rows, Request_Column_Count(kind) + 1, parent), kind_(kind),
      last_column_(Request_Column_Count(kind))
{
    setObjectName("sga");
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(21);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // A block of cells can be selected, for copying it to the clipboard.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);

    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    setColumnWidth(0, 40);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);   // the row numbers
    setHorizontalHeaderItem(0, new QTableWidgetItem);
    for (const Request_Column& column : Request_Columns(kind)) {
        setColumnWidth(column.column, column.width);
        auto* header = new QTableWidgetItem(QString::fromUtf8(column.header));
        header->setFont(bold);
        setHorizontalHeaderItem(column.column, header);
        if (!column.items.empty()) {
            QStringList items;
            for (const char* item : column.items) items << QString::fromUtf8(item);
            setItemDelegateForColumn(column.column, new List_Delegate(items, this));
        } else {
            setItemDelegateForColumn(column.column, new Text_Delegate([this](int row, int c) { Refuse_Control_Character(row, c); }, this));
        }
    }
    for (int r = 0; r < Request_Rows; ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::ItemIsEnabled);
        number->setBackground(palette().button());
        setItem(r, 0, number);
        for (const Request_Column& column : Request_Columns(kind)) {
            auto* cell = new QTableWidgetItem;
            cell->setBackground(Colour(column.colour));
            setItem(r, column.column, cell);
        }
    }
    setCurrentCell(0, 1);
    // The table view sizes a column on a double click at its border whatever the options say;
    // here only the option decides, through Grid_Header_DblClick, on the border and the title alike.
    disconnect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, nullptr);
    Guarded_Connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this, &Request_Grid::Grid_Header_DblClick);
    Guarded_Connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &Request_Grid::Grid_Header_DblClick);
    Guarded_Connect(this, &QTableWidget::itemChanged, this, &Request_Grid::Grow_Column_For);
    Fit_Columns();
}

void Request_Grid::Refuse_Control_Character(int row, int column)
{
    // Said once the edit that brought it is undone, and once for all the checks of one edit.
    if (refusal_pending_) return;
    refusal_pending_ = true;
    QMetaObject::invokeMethod(this, [this, row, column] {
        refusal_pending_ = false;
        emit Control_Character_Refused(row, column);
    }, Qt::QueuedConnection);
}

void Request_Grid::Set_Headers(const QStringList& headers, const QStringList& hints)
{
    for (int c = 0; c <= last_column_ && c < headers.size(); ++c) horizontalHeaderItem(c)->setText(headers[c]);
    for (int c = 1; c <= last_column_ && c - 1 < hints.size(); ++c) horizontalHeaderItem(c)->setToolTip(hints[c - 1]);
    Fit_Columns();
}

void Request_Grid::Set_Options(std::function<bool()> jump_field_tables, std::function<bool()> double_click_auto_size)
{
    jump_ = std::move(jump_field_tables);
    auto_size_ = std::move(double_click_auto_size);
}

void Request_Grid::Show_Table(const Request_Table& table)
{
    {
        // One measure per column afterwards, not one per cell set.
        const QSignalBlocker quiet(this);
        for (int r = 1; r <= Request_Rows; ++r)
            for (int c = 1; c <= last_column_; ++c) item(r - 1, c)->setText(QString::fromStdString(table.Cell(r, c)));
    }
    Grow_Columns();
}

const Request_Column* Request_Grid::Column_Of(int column) const
{
    for (const Request_Column& c : Request_Columns(kind_))
        if (c.column == column) return &c;
    return nullptr;
}

int Request_Grid::Content_Width(int column, bool with_list) const
{
    int width = std::max(horizontalHeader()->sectionSizeHint(column), sizeHintForColumn(column));
    if (with_list) {
        // Each entry fits as a cell shows it once picked (the open list may be wider).
        const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
        if (const Request_Column* c = Column_Of(column))
            for (const char* entry : c->items)
                width = std::max(width, fontMetrics().horizontalAdvance(QString::fromUtf8(entry)) + margins);
    }
    return width;
}

void Request_Grid::Fit_Columns()
{
    for (const Request_Column& column : Request_Columns(kind_))
        setColumnWidth(column.column, std::max(column.width, Content_Width(column.column, true)));
}

void Request_Grid::Grow_Columns()
{
    for (int c = 1; c <= last_column_; ++c) {
        const int needed = sizeHintForColumn(c);
        if (needed > columnWidth(c)) setColumnWidth(c, needed);
    }
}

void Request_Grid::Grow_Column_For(QTableWidgetItem* changed)
{
    const int c = changed ? changed->column() : 0;
    if (c < 1) return;
    const int needed = sizeHintForIndex(indexFromItem(changed)).width() + (showGrid() ? 1 : 0);
    if (needed > columnWidth(c)) setColumnWidth(c, needed);
}

void Request_Grid::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Fit_Columns();
}

void Request_Grid::Edit_Cell(int row, int column)
{
    QTableWidgetItem* cell = item(row - 1, column);
    if (!cell) return;
    setCurrentCell(row - 1, column);
    scrollToItem(cell);
    setFocus(Qt::OtherFocusReason);
    editItem(cell);
}

void Request_Grid::Commit_Editor()
{
    if (state() != QAbstractItemView::EditingState) return;
    // Cell editors are the viewport's own child widgets.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible()) continue;
        commitData(editor);
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void Request_Grid::Read_Table(Request_Table& table) const
{
    for (int r = 1; r <= Request_Rows; ++r)
        for (int c = 1; c <= last_column_; ++c) table.Set_Cell(r, c, item(r - 1, c)->text().toStdString());
}

int Request_Grid::Current_Row() const
{
    return currentRow() < 0 ? 1 : currentRow() + 1;
}

Grid_Cell Request_Grid::Current_Cell() const
{
    return {Current_Row(), currentColumn()};
}

Cell_Range Request_Grid::Selected_Cells() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty()) {
        const Grid_Cell cell = Current_Cell();
        const int column = std::max(cell.column, 1);
        return {cell.row, column, cell.row, column};
    }
    // One block can be selected; its pieces (the current cell selected on its own, say) are
    // joined into the rectangle around them.
    Cell_Range block{Request_Rows, last_column_, 1, 1};
    for (const QTableWidgetSelectionRange& r : ranges) {
        block.top = std::min(block.top, r.topRow() + 1);
        block.bottom = std::max(block.bottom, r.bottomRow() + 1);
        block.left = std::min(block.left, std::max(r.leftColumn(), 1));
        block.right = std::max(block.right, std::max(r.rightColumn(), 1));
    }
    return block;
}

void Request_Grid::Grid_Header_DblClick(int column)
{
    if (!auto_size_() || column < 0 || column > last_column_) return;
    setColumnWidth(column, Content_Width(column, false));
}

bool Request_Grid::Enter_Move()
{
    const auto next = Grid_Enter_Key(jump_(), Enter_Key, Grid_Cell{currentRow() + 1, currentColumn()}, last_column_);
    if (!next) return false;
    setCurrentCell(next->row - 1, next->column);
    return true;
}

void Request_Grid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste)) {
        if (event->matches(QKeySequence::Copy)) emit Copy_Cells_Requested();
        else emit Paste_Cells_Requested();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter belongs to the grid: it never reaches the window's default button. Enter in
        // an open cell editor arrives here too; its delegate commits and closes it from the
        // event queue, so the one move is queued behind that.
        if (state() == QAbstractItemView::EditingState && jump_())
            QMetaObject::invokeMethod(this, [this] { Enter_Move(); }, Qt::QueuedConnection);
        else if (!Enter_Move())
            QTableWidget::keyPressEvent(event);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}
