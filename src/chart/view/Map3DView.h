// What the chart element renderers see of the 3D view: the own ship of the
// current frame, the view's sight distance and fixed label range, the
// category choice in force, the frame's label queue and the immediate drawing
// of a scene node. The 3D view panel (map3d/Map3D) owns one and keeps it in
// step with its own frame; tests use it alone.
//
// A frame: clearLabels(), the chart elements draw themselves (queueing labels
// with renderLabel and drawing models with renderNode), then drawLabels()
// draws the queue farthest first, so that nearer labels cover farther ones.
#pragma once

#include "util/ChartPosition.h"

#include <SColor.h>
#include <dimension2d.h>
#include <irrTypes.h>
#include <rect.h>
#include <vector2d.h>

#include <map>
#include <string>

namespace irr {
class IrrlichtDevice;
namespace scene { class ICameraSceneNode; class ISceneNode; }
namespace video { class ITexture; }
}
class Drawer2D;

// Draws a label's stick and box in the look of the program's skin, which the
// view may not reach itself; the 3D panel hands one to its view. Without one
// the view draws a plain line and a plain rectangle.
class Map3DLabelPainter {
public:
    virtual ~Map3DLabelPainter() = default;
    // The stick in viewport coordinates, `width` pixels wide.
    virtual void drawStick(const irr::core::vector2d<irr::s32>& top, const irr::core::vector2d<irr::s32>& bottom,
                           int width, irr::video::SColor color) = 0;
    // The box behind the text in screen coordinates, clipped to `clip`.
    virtual void drawBox(const irr::core::rect<irr::s32>& box, const irr::core::rect<irr::s32>& clip,
                         irr::video::SColor color) = 0;
};

// Which element categories the view shows, in the order the view's settings
// list them.
struct Map3DCategories {
    bool terrain = true;         // "terrain": terrain and obstacles
    bool lowObstacles = false;   // "lowObstacles": obstacles far below the own ship too
    bool privateAirports = false; // "privateAirports"
    bool heliports = false;      // "heliports"
    bool glider = false;         // "glider": ultralight and glider fields
    bool closed = false;         // "closed": closed airports
    bool lowIFR = false;         // "lowIFR": label low-altitude IFR fixes
    bool highIFR = false;        // "highIFR": label high-altitude IFR fixes
    bool standAlone = false;     // "standAlone": label fixes and navaids whatever their airway use
};

// The flag of a category by its settings key (Map3DView::optionKeys); null for an unknown key.
bool* categoryFlag(Map3DCategories& categories, const std::string& key);

class Map3DView {
public:
    // Labels are placed and faded by this range; the renderers label nothing beyond it.
    static constexpr double labelRange = 25000.0;
    // Keys of the category options, in the order of Map3DCategories.
    static const char* const optionKeys[9];

    // One queued label of the current frame.
    struct SortedLabel {
        std::string text;           // UTF-8
        ChartPosition position;     // where the label stands
        double height = 0.0;        // metres, the text's anchor
        double stickHeight = 0.0;   // metres, the lower end of the stick (the element's ground point)
        int offsetY = 0;            // pixels from the anchor to the text's bottom edge (negative is up)
        bool drawStick = false;
        irr::video::SColor textColor;
        bool hasTextColor = false;
        bool drawBox = false;
        irr::video::SColor boxColor;
        bool hasBoxColor = false;
        double distance = 0.0;      // metres from the own ship
    };

    // device may be null (queue-only use in tests: renderNode and drawLabels then do nothing).
    explicit Map3DView(irr::IrrlichtDevice* device = nullptr, double viewRange = 25000.0,
                   irr::video::SColor labelColor = irr::video::SColor(0xffffffff));
    virtual ~Map3DView();
    Map3DView(const Map3DView&) = delete;
    Map3DView& operator=(const Map3DView&) = delete;

    // Own ship of the current frame.
    ChartPosition& getPosition() { return position; }
    double& getAltitude() { return altitude; }

    // The value of a category option by its settings key; false for an unknown key.
    bool getOption(const std::string& key) const;
    // Sets a category option by its settings key; false (nothing changed) for an unknown key.
    bool setOption(const std::string& key, bool on);

    // Queues a label of the current frame. Keyed by the distance in whole
    // feet: a later label at the same rounded distance replaces the earlier
    // one. A null colour means the view's default (label colour; the text
    // colour inverted for the box).
    void renderLabel(std::string text, ChartPosition position, double altitude, double poleEndAltitude, int offset,
                     bool pole, irr::video::SColor* textColor, bool drawBox, irr::video::SColor* boxColor,
                     double distance);
    // The queue key of a distance in metres: the negated whole feet, so that
    // ascending keys run from the farthest label to the nearest.
    static int labelKey(double distance);
    // The frame's queue, farthest first.
    const std::map<int, SortedLabel>& getLabels() const { return labels; }
    // Empties the queue: the start of a frame.
    void clearLabels() { labels.clear(); }

    // Animates and draws the node at once with the driver's current view and
    // projection, so one node can be drawn at many places in one frame.
    void renderNode(irr::scene::ISceneNode* node);

    // Draws every queued label, farthest first, over the scene (needs the
    // device and a camera).
    void drawLabels();
    // Draws one label at once.
    void renderLabelNow(const SortedLabel& label);

    // Whether the position lies in the visible area of the last frame: a point
    // on the western edge is outside, one on the eastern edge inside.
    bool isInside(const ChartPosition& p) const;
    // Sets the visible area: the square of twice the view range around the own position.
    void updateArea();

    irr::IrrlichtDevice* getDevice() const { return device; }
    irr::scene::ICameraSceneNode* getCamera() const { return camera; }
    // The camera labels are projected with; without one no label is drawn.
    void setCamera(irr::scene::ICameraSceneNode* c) { camera = c; }
    // The line texture of label sticks; without one the sticks are plain lines.
    void setDrawer(Drawer2D* d, irr::video::ITexture* roundLine) { drawer = d; roundLineTexture = roundLine; }
    // The stick and box drawing in the skin's look; null: plain ones. Not owned.
    void setLabelPainter(Map3DLabelPainter* p) { painter = p; }

    // Own ship of the current frame.
    ChartPosition position{9.1, 48.52};
    double altitude = 0.0; // metres
    double heading = 0.0;  // degrees
    // The sight distance in metres; the view draws up to twice as far.
    double viewRange;
    // The category choice in force, read by the renderers.
    Map3DCategories shownCategories;
    // Visible area of the current frame, degrees.
    double areaWest = 0.0, areaNorth = 0.0, areaEast = 0.0, areaSouth = 0.0, areaLonSpan = 0.0, areaLatSpan = 0.0;
    irr::core::dimension2d<irr::s32> screenSize{0, 0};
    double screenDiagonalScale = 0.0; // sqrt(width * height) of screenSize
    // Text colour of labels that bring none.
    irr::video::SColor labelColor;

protected:
    irr::IrrlichtDevice* device;
    irr::scene::ICameraSceneNode* camera = nullptr;
    Drawer2D* drawer = nullptr;
    irr::video::ITexture* roundLineTexture = nullptr;
    Map3DLabelPainter* painter = nullptr;
    std::map<int, SortedLabel> labels;
};
