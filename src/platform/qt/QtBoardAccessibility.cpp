/*
 * Builds the accessibility tree for the main window through a factory registered with QAccessible:
 * a WindowInterface for the QtMainWindow, with one TableInterface child, whose children are
 * CellInterfaces, one per panel. The table and its cells are registered with QAccessible and held
 * by id. Each is made on first demand and deleted by its owner's destructor, so a cell lives as
 * long as its table. Every answer (counts, names, states, rectangles) is read afresh from the
 * window's QtAccessibleBoard. Geometry divides the window evenly by the board's columns and rows.
 * BoardCellInterface reaches a cell from outside through the window's interface.
 */
#include "QtBoardAccessibility.h"

#include "QtAccessibleBoard.h"
#include "QtMainWindow.h"
#include "QtText.h"

#include <QAccessibleWidget>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace mirelo::platform::qt {

namespace {

// Declared ahead because each cell keeps a reference to its table, which is defined below.
class TableInterface;

// One panel of the board: a cell of the table, by its place row by row. It reads
// the board's description anew on every question, so it stays right as play goes on.
class CellInterface final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // The table deletes every cell it registered in its destructor, so the reference never
    // outlives it.
    CellInterface(TableInterface &table, int index) : table_(table), index_(index) {}

    bool isValid() const override;
    // A cell has no QObject of its own; it is reached only through the table's Cell.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    // The board has no selection and no headers, and each cell spans one row and one column.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override;

private:
    TableInterface &table_;
    // The place row by row: with 4 columns, index 6 is row 1, column 2.
    int index_;
};

// The board: a table without headers whose cells are the panels.
class TableInterface final : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    explicit TableInterface(QtMainWindow &window) : window_(&window) {}
    // Zero ids are slots that were grown by Cell but never filled, and are skipped.
    ~TableInterface() override {
        for (const QAccessible::Id id : cellIds_)
            if (id) QAccessible::deleteAccessibleInterface(id);
    }

    QtMainWindow *Window() const { return window_; }
    // Null once the window is destroyed, since window_ is a QPointer.
    const QtAccessibleBoard *Board() const { return window_ ? window_->AccessibleCells() : nullptr; }
    // At least 1, so the divisions and remainders by Columns never divide by zero.
    int Columns() const { return Board() ? std::max(Board()->Columns(), 1) : 1; }
    int Count() const { return Board() ? Board()->CellCount() : 0; }
    bool HasFocus() const { return window_ && window_->hasFocus(); }

    // Made when first asked for and kept: a board never has more cells than the
    // largest level's.
    QAccessibleInterface *Cell(int n) const {
        // Negative or past the current count gives null, which keeps every stored index
        // non-negative.
        if (n < 0 || n >= Count()) return nullptr;
        // Grows the list with zero ids up to n; slots below n stay unmade until asked for.
        if (std::size_t(n) >= cellIds_.size()) cellIds_.resize(std::size_t(n) + 1, 0);
        QAccessible::Id &id = cellIds_[std::size_t(n)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new CellInterface(*const_cast<TableInterface *>(this), n));
        return QAccessible::accessibleInterface(id);
    }
    // The rectangle of cell n on the screen: the board fills the window.
    QRect CellRect(int n) const {
        // An empty rectangle when there is no window, no board or no rows, which also keeps the
        // height division from dividing by zero.
        if (!window_ || !Board() || Board()->Rows() <= 0) return {};
        const int cols = Columns(), rows = Board()->Rows();
        // Integer division: a 640-by-480 window with 4 columns and 3 rows gives 160-by-160 cells,
        // and cell 6 starts at (320, 160) before it is mapped to the screen; leftover pixels
        // belong to no cell.
        const int w = window_->width() / cols, h = window_->height() / rows;
        return QRect(window_->mapToGlobal(QPoint((n % cols) * w, (n / cols) * h)), QSize(w, h));
    }

    bool isValid() const override { return window_; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return window_ ? window_->windowHandle() : nullptr; }
    // The parent is the window's interface, which the factory below makes.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(window_); }
    QAccessibleInterface *child(int index) const override { return Cell(index); }
    int childCount() const override { return Count(); }
    int indexOfChild(const QAccessibleInterface *child) const override {
        // Only cells already made can match, and ids at or past the current Count are passed over,
        // so a cell left from a larger board gets -1.
        for (std::size_t n = 0; n < cellIds_.size() && int(n) < Count(); ++n)
            if (cellIds_[n] && QAccessible::accessibleInterface(cellIds_[n]) == child) return int(n);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        // The point is in screen coordinates, as CellRect is; the interface of the cell that is
        // hit is made on demand.
        for (int n = 0; n < Count(); ++n)
            if (CellRect(n).contains(x, y)) return Cell(n);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override {
        // A cell has focus only while the window itself does.
        return HasFocus() && Board() ? Cell(Board()->FocusIndex()) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && Board() ? Board()->TableName() : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override {
        return window_ ? QRect(window_->mapToGlobal(QPoint(0, 0)), window_->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this) : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override {
        // Rows are checked against the board, and columns against Columns, which is at least 1.
        if (row < 0 || column < 0 || column >= Columns() || !Board() || row >= Board()->Rows()) return nullptr;
        return Cell(row * Columns() + column);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    // Unlike Columns, reports 0 when there is no board.
    int columnCount() const override { return Board() ? Board()->Columns() : 0; }
    int rowCount() const override { return Board() ? Board()->Rows() : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    // Qt clears this when the window is destroyed, so later queries answer as if there were no
    // board.
    QPointer<QtMainWindow> window_;
    // Ids by cell number; mutable so that const queries can make cells on demand.
    mutable std::vector<QAccessible::Id> cellIds_;
};

// A cell kept from a larger board reports invalid once its index reaches the current count, since
// cells are never deleted early.
bool CellInterface::isValid() const { return table_.isValid() && index_ < table_.Count(); }
QWindow *CellInterface::window() const { return table_.window(); }
QAccessibleInterface *CellInterface::parent() const { return const_cast<TableInterface *>(&table_); }
QAccessibleInterface *CellInterface::table() const { return parent(); }
// Uses the same Columns as CellRect, so the indices and the rectangles agree.
int CellInterface::columnIndex() const { return index_ % table_.Columns(); }
int CellInterface::rowIndex() const { return index_ / table_.Columns(); }
QRect CellInterface::rect() const { return table_.CellRect(index_); }

QString CellInterface::text(QAccessible::Text t) const {
    const QtAccessibleBoard *board = table_.Board();
    // A missing board or cell gives an empty name.
    const AccessibleCell *cell = board ? board->Cell(index_) : nullptr;
    return t == QAccessible::Name && cell ? ToQString(cell->name) : QString();
}

QAccessible::State CellInterface::state() const {
    QAccessible::State state;
    const QtAccessibleBoard *board = table_.Board();
    const AccessibleCell *cell = board ? board->Cell(index_) : nullptr;
    // With no cell at this index, the cell reports invalid and nothing else.
    if (!cell) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    // Focused only when the window has focus and the board's focus index is this cell.
    state.focused = table_.HasFocus() && board->FocusIndex() == index_;
    // A picture that shows is checked; a found one can be played no more.
    state.checkable = cell->face != CellFace::Down;
    state.checked = cell->face != CellFace::Down;
    state.readOnly = cell->face == CellFace::Found;
    return state;
}

// The main window: named after the program, holding the board.
class WindowInterface final : public QAccessibleWidget {
public:
    // Gives the QtMainWindow widget the Window role.
    explicit WindowInterface(QtMainWindow &window) : QAccessibleWidget(&window, QAccessible::Window) {}
    ~WindowInterface() override {
        if (tableId_) QAccessible::deleteAccessibleInterface(tableId_);
    }

    TableInterface *Table() const {
        // Made on the first question about the window's children, and kept until this interface is
        // destroyed.
        if (!tableId_) {
            auto *window = static_cast<QtMainWindow *>(widget());
            tableId_ = QAccessible::registerAccessibleInterface(new TableInterface(*window));
        }
        return static_cast<TableInterface *>(QAccessible::accessibleInterface(tableId_));
    }

    QString text(QAccessible::Text t) const override {
        // The name is the application's display name; the widget answers every other text as
        // usual.
        if (t == QAccessible::Name) return QGuiApplication::applicationDisplayName();
        return QAccessibleWidget::text(t);
    }
    // Exactly one child, the table; the window's own child widgets are not listed.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override { return index == 0 ? Table() : nullptr; }
    int indexOfChild(const QAccessibleInterface *child) const override { return child == Table() ? 0 : -1; }
    // Any point inside the window reaches the table, whose childAt then picks the cell.
    QAccessibleInterface *childAt(int x, int y) const override { return rect().contains(x, y) ? Table() : nullptr; }
    QAccessibleInterface *focusChild() const override {
        // Falls back to the widget's own focus child when no cell has focus.
        QAccessibleInterface *cell = Table()->focusChild();
        return cell ? cell : QAccessibleWidget::focusChild();
    }

private:
    mutable QAccessible::Id tableId_ = 0;
};

QAccessibleInterface *Factory(const QString &className, QObject *object) {
    // Only an object whose class name is exactly QtMainWindow's gets the window interface; any
    // other object gets null from this factory.
    if (object && object->isWidgetType() && className == QLatin1String(QtMainWindow::staticMetaObject.className()))
        return new WindowInterface(*static_cast<QtMainWindow *>(object));
    return nullptr;
}

WindowInterface *WindowInterfaceOf(QObject *mainWindow) {
    // Null when the object's interface is not a WindowInterface.
    return dynamic_cast<WindowInterface *>(QAccessible::queryAccessibleInterface(mainWindow));
}

} // namespace

void InstallBoardAccessibility() {
    // A function-local static, so the factory is installed on the first call only and later calls
    // do nothing.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface *BoardCellInterface(QObject *mainWindow, int n) {
    WindowInterface *window = WindowInterfaceOf(mainWindow);
    // Null when the window has no WindowInterface; otherwise Cell checks n against the board.
    return window ? window->Table()->Cell(n) : nullptr;
}

} // namespace mirelo::platform::qt
