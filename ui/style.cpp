#include "ui/style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr int ApplicationPointSize = 9;

// Calm, high enough in contrast to read all day; the dark palette mirrors the light one.
struct Colours
{
    QColor window, button, base, alternateBase, text, placeholder, disabledText, highlight, disabledHighlight,
        toolTipBase;
};

const Colours LightColours{{0xee, 0xf1, 0xf5}, {0xe3, 0xe8, 0xef}, {0xff, 0xff, 0xff}, {0xf5, 0xf7, 0xfa},
                           {0x1c, 0x25, 0x30}, {0x5f, 0x68, 0x73}, {0x8a, 0x93, 0x9e}, {0x2f, 0x6b, 0xb0},
                           {0x9d, 0xb3, 0xcc}, {0xff, 0xfb, 0xe6}};
// Fields and lists a little lighter than the window: the style draws field frames darker than the window, so a
// field on a list-coloured box keeps its outline.
const Colours DarkColours{{0x1f, 0x23, 0x29}, {0x30, 0x35, 0x3d}, {0x2a, 0x2f, 0x36}, {0x2e, 0x33, 0x3a},
                          {0xe6, 0xe9, 0xed}, {0x9a, 0xa3, 0xad}, {0x6c, 0x75, 0x7f}, {0x2f, 0x6b, 0xb0},
                          {0x3a, 0x4a, 0x5e}, {0x30, 0x35, 0x3d}};

struct InkDesign
{
    QColor onLight;
    QColor onDark;
};

// Users know the program by these hues: blue figures and captions, red alerts and falls, green rises and stakes,
// olive names. Each pair keeps the hue and reads on the program's own palettes with room to spare.
InkDesign designOf(Ink ink)
{
    switch (ink) {
    case Ink::Caption:
        return {{0x1f, 0x4a, 0x86}, {0xa3, 0xbd, 0xe6}};
    case Ink::Hover:
        return {{0x00, 0x00, 0xff}, {0xc9, 0xdc, 0xff}};
    case Ink::Figure:
        return {{0x10, 0x3c, 0xc8}, {0x7c, 0xac, 0xf8}};
    case Ink::Alert:
    case Ink::Loss:
        return {{0xb7, 0x1c, 0x1c}, {0xff, 0x8a, 0x80}};
    case Ink::Gain:
        return {{0x17, 0x6b, 0x33}, {0x6f, 0xd0, 0x8c}};
    case Ink::Name:
        return {{0x61, 0x61, 0x00}, {0xd4, 0xd4, 0x6a}};
    case Ink::Stake:
        return {{0x17, 0x69, 0x2a}, {0x6f, 0xd0, 0x8c}};
    case Ink::Muted:
        return {LightColours.placeholder, DarkColours.placeholder};
    }
    return {LightColours.text, DarkColours.text};
}

const char *const InkProperty = "velmoraInk";

// Gives a widget's text its ink again whenever what it stands on may have changed colour. A widget's palette is
// resolved before it hears of the change, and its parents pass theirs on with a change of its own, so the last
// change seen has the final ground.
class InkKeeper final : public QObject
{
public:
    using QObject::QObject;

    static InkKeeper *instance()
    {
        // One per application, gone with it.
        static QPointer<InkKeeper> keeper;
        if (!keeper)
            keeper = new InkKeeper(QCoreApplication::instance());
        return keeper;
    }

    static void apply(QWidget *widget, Ink ink)
    {
        const QColor colour = inkOn(ink, groundOf(widget));
        const QPalette::ColorRole role = widget->foregroundRole();
        const QPalette current = widget->palette();
        if (current.isBrushSet(QPalette::Active, role) && current.color(QPalette::Active, role) == colour &&
            current.color(QPalette::Inactive, role) == colour)
            return;
        QPalette palette = current;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, role, colour);
        widget->setPalette(palette);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::ParentChange:
        case QEvent::Polish:
            if (auto *widget = qobject_cast<QWidget *>(watched))
                if (const std::optional<Ink> ink = textInk(widget))
                    apply(widget, *ink);
            break;
        default:
            break;
        }
        return false;
    }
};

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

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

QPalette applicationPalette(Scheme scheme)
{
    const Colours &c = scheme == Scheme::Dark ? DarkColours : LightColours;
    const InkDesign caption = designOf(Ink::Caption);
    const QColor link = scheme == Scheme::Dark ? caption.onDark : caption.onLight;
    QPalette palette(c.button, c.window); // derives light, mid, dark and shadow from the button colour
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, c.text);
        palette.setColor(group, QPalette::Text, c.text);
        palette.setColor(group, QPalette::ButtonText, c.text);
        palette.setColor(group, QPalette::Base, c.base);
        palette.setColor(group, QPalette::AlternateBase, c.alternateBase);
        palette.setColor(group, QPalette::ToolTipBase, c.toolTipBase);
        palette.setColor(group, QPalette::ToolTipText, c.text);
        palette.setColor(group, QPalette::PlaceholderText, c.placeholder);
        // A selection looks the same whether or not its window is active: the grids show the chosen
        // line while the user types elsewhere.
        palette.setColor(group, QPalette::Highlight, c.highlight);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, link);
        palette.setColor(group, QPalette::LinkVisited, link);
    }
    palette.setColor(QPalette::Disabled, QPalette::WindowText, c.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, c.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, c.window);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c.disabledHighlight);
    return palette;
}

void applyStyle(QApplication &app, Scheme scheme)
{
    // The palette Qt starts with is the platform theme's, or the style's own when the desktop gives none.
    const bool desktopGivesPalette = QApplication::palette() != QApplication::style()->standardPalette();
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new FocusMarkingStyle(fusion));
    // Following the desktop sets no palette, so a change of the desktop's reaches every window.
    if (scheme != Scheme::Desktop || !desktopGivesPalette)
        QApplication::setPalette(applicationPalette(scheme == Scheme::Dark ? Scheme::Dark : Scheme::Light));
    QApplication::setFont(applicationFont());
    app.setEffectEnabled(Qt::UI_AnimateCombo, false);
}

double relativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double contrastRatio(const QColor &one, const QColor &other)
{
    const double a = relativeLuminance(one);
    const double b = relativeLuminance(other);
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

bool isDarkGround(const QColor &ground)
{
    // Below this luminance white text stands out more than black.
    return relativeLuminance(ground) < std::sqrt(1.05 * 0.05) - 0.05;
}

QColor readableOn(const QColor &colour, const QColor &ground)
{
    const QColor from = colour.toRgb();
    const QColor towards = isDarkGround(ground) ? QColor(Qt::white) : QColor(Qt::black);
    // Black or white itself always reads, so the walk ends.
    for (int step = 0; step <= 50; ++step) {
        const double t = step / 50.0;
        const QColor mixed = QColor::fromRgbF(float(from.redF() + (towards.redF() - from.redF()) * t),
                                              float(from.greenF() + (towards.greenF() - from.greenF()) * t),
                                              float(from.blueF() + (towards.blueF() - from.blueF()) * t));
        const QColor shown = step == 0 ? from : QColor(mixed.rgb()); // as a screen shows it: 8 bits a channel
        if (contrastRatio(shown, ground) >= MinimumContrast)
            return shown;
    }
    return towards;
}

QColor inkOn(Ink ink, const QColor &ground)
{
    const InkDesign design = designOf(ink);
    return readableOn(isDarkGround(ground) ? design.onDark : design.onLight, ground);
}

QColor freshGround(const QColor &base)
{
    return isDarkGround(base) ? QColor(0x1d, 0x3a, 0x26) : QColor(0xd7, 0xf2, 0xdc);
}

QColor inkColour(Ink ink)
{
    return inkOn(ink, QGuiApplication::palette().color(QPalette::Active, QPalette::Window));
}

QColor groundOf(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget))
        return widget->palette().color(QPalette::Active, QPalette::Base);
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(QPalette::Active, w->backgroundRole());
    }
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Window);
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
    return inkColour(Ink::Caption);
}

QColor hoverColour()
{
    return inkColour(Ink::Hover);
}

QColor figureColour()
{
    return inkColour(Ink::Figure);
}

QColor alertColour()
{
    return inkColour(Ink::Alert);
}

void setTextColour(QWidget *widget, Ink ink)
{
    const bool watched = textInk(widget).has_value();
    widget->setProperty(InkProperty, int(ink));
    if (!watched)
        widget->installEventFilter(InkKeeper::instance());
    InkKeeper::apply(widget, ink);
}

std::optional<Ink> textInk(const QWidget *widget)
{
    const QVariant ink = widget->property(InkProperty);
    if (!ink.isValid())
        return std::nullopt;
    return Ink(ink.toInt());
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
    // A window taller or wider than the screen keeps its title bar and left edge on it, where they can be grabbed.
    frame.moveTop(std::max(frame.top(), available.top()));
    frame.moveLeft(std::max(frame.left(), available.left()));
    window->move(frame.topLeft());
}

} // namespace ui
