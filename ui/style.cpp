#include "ui/style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>

namespace ui {

namespace {

constexpr int ApplicationPointSize = 9;

// Calm, light, high enough in contrast to read all day.
const QColor WindowColour{0xee, 0xf1, 0xf5};
const QColor ButtonColour{0xe3, 0xe8, 0xef};
const QColor TextColour{0x1c, 0x25, 0x30};
const QColor HighlightColour{0x2f, 0x6b, 0xb0};
const QColor DisabledTextColour{0x8a, 0x93, 0x9e};

// Fusion shows the keyboard's focus on most controls, and this shows it where Fusion does not: on the default
// button, which Fusion draws as if it always had the focus, and on a list, which marks only its current cell
// (an empty list, or one with no current cell, would show nothing).
class FocusMarkingStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        const bool keyboardFocus =
            (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange) && widget;
        if (!keyboardFocus)
            return;
        if (element == CE_PushButton && qobject_cast<const QPushButton *>(widget))
            mark(painter, option, option->rect.adjusted(3, 3, -3, -3), 1);
        else if (element == CE_ShapedFrame && qobject_cast<const QAbstractItemView *>(widget))
            mark(painter, option, option->rect, 2);
    }

private:
    static void mark(QPainter *painter, const QStyleOption *option, const QRect &around, int width)
    {
        painter->save();
        QPen pen(option->palette.color(QPalette::Highlight), width);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const qreal inset = width / 2.0;
        painter->drawRect(QRectF(around).adjusted(inset, inset, -inset, -inset));
        painter->restore();
    }
};

// The grid's row indicator: a blank header cell per row, with a small arrow at the current line.
class RowIndicator final : public QHeaderView
{
public:
    explicit RowIndicator(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        option.text.clear();
        // The style leaves its own clip behind (an empty one when there was none): keep it to the cell.
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
        if (!selectionModel() || selectionModel()->currentIndex().row() != logicalIndex)
            return;
        const qreal size = qMin(rect.height(), rect.width()) * 0.5;
        const QPointF centre = QRectF(rect).center();
        const QPointF arrow[] = {{centre.x() - size / 3, centre.y() - size / 2},
                                 {centre.x() - size / 3, centre.y() + size / 2},
                                 {centre.x() + size / 2, centre.y()}};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::WindowText));
        painter->drawPolygon(arrow, 3);
        painter->restore();
    }
};

} // namespace

QFont applicationFont()
{
    QFont font;
    // The first family the system has wins; DejaVu Sans ships with every Debian desktop.
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(ApplicationPointSize);
    return font;
}

QPalette applicationPalette()
{
    QPalette palette(ButtonColour, WindowColour); // derives light, mid, dark and shadow from the button colour
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, TextColour);
        palette.setColor(group, QPalette::Text, TextColour);
        palette.setColor(group, QPalette::ButtonText, TextColour);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xf5, 0xf7, 0xfa));
        palette.setColor(group, QPalette::ToolTipBase, QColor(0xff, 0xfb, 0xe6));
        palette.setColor(group, QPalette::ToolTipText, TextColour);
        palette.setColor(group, QPalette::PlaceholderText, DisabledTextColour);
        // A selection looks the same whether or not its window is active: the grids show the chosen
        // line while the user types elsewhere.
        palette.setColor(group, QPalette::Highlight, HighlightColour);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, captionColour());
        palette.setColor(group, QPalette::LinkVisited, captionColour());
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, DisabledTextColour);
    palette.setColor(QPalette::Disabled, QPalette::Text, DisabledTextColour);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, DisabledTextColour);
    palette.setColor(QPalette::Disabled, QPalette::Base, WindowColour);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x9d, 0xb3, 0xcc));
    return palette;
}

void applyStyle(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new FocusMarkingStyle(fusion));
    QApplication::setPalette(applicationPalette());
    QApplication::setFont(applicationFont());
    app.setEffectEnabled(Qt::UI_AnimateCombo, false);
}

QFont boldFont(int pointSize)
{
    QFont font = applicationFont();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(true);
    return font;
}

QFont sizedFont(int pointSize)
{
    QFont font = applicationFont();
    font.setPointSize(pointSize);
    return font;
}

QFont buttonFont()
{
    QFont font = applicationFont();
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

QColor captionColour()
{
    return {0x1f, 0x4a, 0x86};
}

QColor hoverColour()
{
    return {0x00, 0x00, 0xff};
}

QColor figureColour()
{
    return {0x10, 0x3c, 0xc8};
}

QColor alertColour()
{
    return {0xc6, 0x28, 0x28};
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, widget->foregroundRole(), colour);
    widget->setPalette(palette);
}

void applyGridLook(QTableView *grid)
{
    grid->setVerticalHeader(new RowIndicator(grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->setCornerButtonEnabled(false);

    QPalette palette = grid->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    grid->setPalette(palette);

    const int rowHeight = grid->fontMetrics().height() + 6;
    QHeaderView *rows = grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(rowHeight);
    rows->setDefaultSectionSize(rowHeight);
    rows->setFixedWidth(14);
    QHeaderView *columns = grid->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (grid->selectionModel())
        QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, rows->viewport(),
                         qOverload<>(&QWidget::update));
}

int gridColumnWidth(const QTableView *grid, int characters)
{
    return grid->fontMetrics().averageCharWidth() * characters + 8; // the cell's own padding
}

QString plainToolTip(const QString &text)
{
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(available.center());
    window->move(frame.topLeft());
}

} // namespace ui
