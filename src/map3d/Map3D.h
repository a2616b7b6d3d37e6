// The 3D view panel, "3D-Map": terrain, chart elements, the flight plan's
// course boxes and traffic seen from the cockpit or from behind a small
// own-ship model, under flight display tapes. This class holds the panel's
// state, builds its six buttons and its hidden options window at once and its
// scene objects (camera, light, sky, own-ship, traffic and course-box models,
// textures) on its first frame, since a layout loads every 3D section of the
// screen's orientation and most of them are never shown; it
// applies the usage profiles and writes its category choice back into its
// layout section. What the renderers read of it is the Map3DView it owns
// (own ship, sight distance, category choice in force, visible area, label
// queue), which it keeps in step with its own frame.
//
// Everything runs on the main thread. The scene graph, the GUI environment
// and the driver's caches own the nodes, elements, textures and meshes; the
// destructor removes the panel's nodes and elements from their parents.
#pragma once

#include "chart/view/Map3DView.h"
#include "map3d/FlightDisplayCanvas.h"
#include "panels/IPanel.h"
#include "util/ChartPosition.h"
#include "util/MilliClock.h"

#include <SColor.h>
#include <aabbox3d.h>
#include <irrTypes.h>

#include <memory>
#include <string>

class Attitude_Data;
class ButtonTexture;
class Drawer2D;
class GUI;
class IChartElementRenderer;
class IChartElementSource;
class IProcedure;
class Map3DHost;
class Map3DLabelSkin;
class TerrainManager;
namespace irr {
class IrrlichtDevice;
namespace gui {
class IGUIButton;
class IGUICheckBox;
class IGUIElement;
class IGUIEnvironment;
class IGUIWindow;
} // namespace gui
namespace scene {
class ICameraSceneNode;
class ILightSceneNode;
class IMesh;
class IMeshSceneNode;
class ISceneCollisionManager;
class ISceneManager;
class ISceneNode;
} // namespace scene
namespace video {
class ITexture;
class IVideoDriver;
class SMaterial;
} // namespace video
} // namespace irr

class Map3D : public IPanel {
public:
    // The panel's keys, as the factory reads them from the layout section;
    // host may be null (no shader materials: the solid material; no chart store).
    Map3D(PanelEnvironment& environment, Map3DHost* host, double viewRange, float modelSize,
          irr::video::SColor backgroundColor, irr::video::SColor labelColor, bool useSkyBox, bool renderSpeedBar,
          bool renderAltBar, bool renderVSpeedBar, bool renderTrackBar, bool renderBank, double pfdVertRatio,
          irr::video::SColor pfdColor, int speedRange, int altRange, int vSpeedRange, int trackRange,
          double pfdHorizRatio, bool terrain, bool lowObstacles, bool privateAirports, bool heliports, bool glider,
          bool closed, bool lowIFR, bool highIFR, bool standAlone, bool renderTrueMagHeading, bool renderTrueAirspeed);
    ~Map3D() override;

    void OnPageChange() override;
    // One frame in the rectangle: terrain, chart elements and labels, the
    // flight plan, traffic, the cockpit markings or the own-ship model, the
    // flight display and the separator.
    void render(irr::core::rect<irr::s32> target) override;
    // Touch (pinch between the views), mouse (the buttons, the chase camera's
    // drag and tap) and the buttons of the panel and its options window; false
    // when the event was consumed.
    bool processEvent(irr::SEvent event) override;
    std::string getName() override { return kName; }
    // Hides the buttons and the options window.
    void OnHideGUI() override;
    // The mesh hand-over: a node of the new active mesh (terrain meshes only
    // while terrain is shown), and the old node dropped before the exchange.
    void OnTerrainNodesDelete() override;
    void OnTerrainMeshExchanged() override;
    void OnWideTerrainNodesDelete() override;
    void OnWideTerrainMeshExchanged() override;
    void OnProcedureNodesDelete() override;
    void OnProcedureMeshExchanged() override;
    // Sets the categories in force by the profile; the configured choice and the file stay.
    void applyOptimizedSettings(OptimizedSettings settings) override;
    // Writes the nine category flags and the two heading and airspeed switches
    // into the section and makes the categories in force the configured ones.
    void applyCurrentConfiguration(IniFile* config, std::string& section) override;

    // The panel's scene objects for its own scene pass: the own-ship model only
    // in the chase view; traffic model, light and sky as asked. Nothing before makeScene.
    void setVisible(bool visible);
    // Builds the scene resources once (models, camera, light, sky, textures,
    // materials, the label painter and the nodes of the meshes in force); the
    // first frame calls it. Until then the panel holds its settings, buttons
    // and options window only, and the mesh notifications build nothing.
    void makeScene();
    bool sceneMade = false;

    // The panel's and its factory's name.
    static constexpr const char* kName = "3D-Map";
    // The traffic targets' symbol colour.
    static constexpr irr::u32 kTrafficColor = 0xff87a3ff;
    // The categories in force after a profile, given the configured and the current choice.
    static Map3DCategories categoriesForProfile(int profile, const Map3DCategories& configured,
                                                const Map3DCategories& current);

    // The scene content of a frame around the view's own ship: wide and near
    // terrain, the course mesh (or else the current procedure's boxes), the
    // chart elements of the visible area and their labels, nearer over farther.
    void renderSceneContent();
    // The terrain material on every material of the node and of the mesh's buffers (null node: nothing).
    void setTerrainNodeMaterial(irr::scene::ISceneNode* node, irr::scene::IMesh* mesh);
    // The near terrain node of a mesh (none for a null mesh) with its haze from
    // 80 % to 99 % of the mesh radius (metres); the wide one behind everything.
    void buildTerrainNode(irr::scene::IMesh* mesh, const ChartPosition& meshPosition, double maxElevation,
                          double radius);
    void buildWideTerrainNode(irr::scene::IMesh* mesh, const ChartPosition& meshPosition);
    // Draws the node's mesh buffers at once, moved to the mesh position at a height (metres).
    void drawMeshNode(irr::scene::IMeshSceneNode* node, const ChartPosition& meshPosition, float height);
    void renderTerrain();
    // The element walk over the visible area's leaves; returns the terrain
    // reference height: the highest terrain near by plus 110 m, raised to the
    // top of every obstacle drawn plus 61 m.
    double renderChartElements();
    // The procedure's course boxes around the own ship with the one box node.
    void renderProcedure(IProcedure* procedure);
    void setRectNodeColor(irr::video::SColor color);
    // The box node at a scene vector with a yaw in degrees, drawn at once.
    void renderRectNode(const irr::core::vector3df& at, float yaw);

    // What one frame's scene pass hands to the flight display overlay drawn
    // over it: filled by the frame before the overlay is drawn.
    struct FrameFacts {
        float lateralAcceleration = 0.0f;      // normalised x of the acceleration record, 0 without one
        float ladderLength = 0.0f;             // pixels, the cockpit markings' pitch ladder length
        double terrainReferenceHeight = 0.0;   // metres, the frame's terrain reference height
        double indicatedAltitude = 0.0;        // metres, from the sensor manager
    };
    FrameFacts frameFacts;
    // The primary-flight-display overlay: the last drawing step of a frame.
    void renderFlightDisplay();
    // Keeps a vertical tape rectangle between the panel's top and bottom
    // edges less the margin (pixels), at its width-to-height ratio.
    void correctPFDRect(irr::core::rect<irr::s32>& rect, int margin);
    // What the overlay draws through; made on its first frame unless a test puts its own.
    std::unique_ptr<FlightDisplayCanvas> flightDisplayCanvas;

    // What the renderers read: the own ship, the category choice in force, the labels.
    Map3DView view;

    // Services and handles.
    Map3DHost* host;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    irr::scene::ISceneManager* sceneManager;
    irr::gui::IGUIEnvironment* guiEnvironment;
    irr::scene::ISceneCollisionManager* collisionManager;
    Drawer2D* drawer;
    irr::video::SColor backgroundColor;
    bool useSkyBox;

    // Scene objects.
    irr::scene::IMesh* planeMesh = nullptr;
    irr::scene::IMeshSceneNode* planeNode = nullptr;
    irr::scene::ICameraSceneNode* camera = nullptr;
    irr::scene::ILightSceneNode* light = nullptr;
    irr::scene::ISceneNode* skyNode = nullptr;
    irr::scene::IMesh* rectMesh = nullptr;
    irr::scene::IMeshSceneNode* rectNode = nullptr;
    irr::scene::IMeshSceneNode* procedureNode = nullptr;
    float procedureMeshAltitude = 0.0f;
    ChartPosition procedureMeshPosition;
    irr::video::ITexture* whiteTexture = nullptr;
    irr::video::ITexture* whiteAATexture = nullptr;

    // The panel's buttons (placed and shown by the input handling) and the options window.
    irr::gui::IGUIButton* qnhButton = nullptr;
    irr::gui::IGUIButton* plusButton = nullptr;
    irr::gui::IGUIButton* centerButton = nullptr;
    irr::gui::IGUIButton* minusButton = nullptr;
    irr::gui::IGUIButton* optionsButton = nullptr;
    irr::gui::IGUIButton* helpButton = nullptr;
    bool guiShown = false;
    bool dragging = false;
    irr::s32 lastPointer[2] = {-1, -1};
    irr::f32 chasePitch = 0.0f, chaseYaw = 0.0f;
    double chaseDistance;
    irr::u32 lastInteractionTime = 0;
    std::unique_ptr<GUI> optionsLayout;
    irr::gui::IGUIWindow* optionsWindow = nullptr;
    // The options window's elements; null where the layout has no element of the id.
    irr::gui::IGUIElement* optionsTitle = nullptr;
    irr::gui::IGUICheckBox *terrainCheck = nullptr, *lowObstaclesCheck = nullptr, *privateAirportsCheck = nullptr,
                           *heliportsCheck = nullptr, *gliderCheck = nullptr, *closedCheck = nullptr,
                           *lowIFRCheck = nullptr, *highIFRCheck = nullptr, *standAloneCheck = nullptr,
                           *trueMagHeadingCheck = nullptr, *trueAirspeedCheck = nullptr;
    irr::gui::IGUIButton *optionsCancelButton = nullptr, *optionsHelpButton = nullptr, *optionsOkButton = nullptr,
                         *applyAllButton = nullptr;

    // Geometry and own ship (the own ship itself is the view's).
    float modelSize;
    float chaseOffset;
    float planeScale = 1.0f;
    double procedureBoxSpacing;
    irr::s32 panelRect[4] = {0, 0, 0, 0}; // x, y, width, height
    IChartElementSource* chart = nullptr;
    irr::f32 pitchOffset = 0.0f, yawOffset = 0.0f;
    IChartElementRenderer** chartRenderers = nullptr;
    irr::video::ITexture* trafficTexture = nullptr;
    irr::scene::IMesh* trafficMesh = nullptr;
    irr::scene::IMeshSceneNode* trafficNode = nullptr;
    irr::core::aabbox3d<irr::f32> trafficBox;
    irr::s32 viewMode = 1; // 0 chase view, 1 cockpit view, 2 zoomed cockpit view
    double cockpitZoom = 0.0, cockpitZoomAtPinchStart = 0.0;
    irr::f32 fieldOfView = 1.22173f; // 70 degrees
    irr::video::ITexture* centreSymbolTexture = nullptr;
    double turnRateAverage = 0.0, turnRateWindowStart = 0.0, turnRateSum = 0.0;
    irr::s32 turnRateCount = 1;

    // Flight display settings and textures.
    bool renderSpeedBar, renderAltBar, renderVSpeedBar, renderTrackBar, renderBank;
    bool renderTrueMagHeading, renderTrueAirspeed;
    double pfdVertRatio;
    irr::s32 speedRange, altRange, vSpeedRange, trackRange;
    double pfdHorizRatio;
    irr::video::ITexture *roundLineTexture = nullptr, *speedBarTexture = nullptr, *pointerTexture = nullptr,
                         *bankBackgroundTexture = nullptr, *bankArrowTexture = nullptr, *bankArrow2Texture = nullptr,
                         *detailTexture = nullptr;
    irr::video::ITexture* aoaTextures[7] = {};
    irr::f32 aoaAspect = 1.0f;
    irr::video::ITexture* aoaPointerTexture = nullptr;
    irr::f32 aoaPointerAspect = 1.0f;

    // Terrain, materials and input.
    irr::scene::IMeshSceneNode* terrainNode = nullptr;
    ChartPosition terrainMeshPosition;
    double maxTerrainElevation = 0.0;
    irr::video::ITexture* terrainGradientTexture = nullptr;
    irr::scene::IMeshSceneNode* wideTerrainNode = nullptr;
    ChartPosition wideTerrainMeshPosition;
    irr::s32 vertexAlphaMaterial = 0, vertexAndTextureColorMaterial = 0, terrainMaterial = 0, solidMaterial = 0;
    ButtonTexture *pfdRectTexture = nullptr, *pfdLabelTexture = nullptr, *pfdLabel2Texture = nullptr,
                  *labelBackgroundTexture = nullptr;
    irr::video::SColor pfdColor;
    irr::video::SColor valueBoxColor{0xff000000}, infoBoxColor{0xffc0c0c0};
    bool touchDown[2] = {false, false};
    irr::s32 touchPositions[2][2] = {{0, 0}, {0, 0}};
    double pinchStartDistance = 0.0, chaseDistanceAtPinchStart = 0.0;
    bool singleTouch = true;
    irr::s32 pointerInPanel[2] = {0, 0};
    bool gestureHandled = false;
    Map3DCategories configuredCategories;
    // The labels' stick and box in the skin's look, handed to the view.
    std::unique_ptr<Map3DLabelSkin> labelSkin;

    // Once per panel, the frames after its first draw what a later frame may
    // draw for the first time (a label's stick, its box, the course boxes and
    // course mesh, a traffic target's model and symbol and the own-ship
    // model), one part a frame, each at the step of the frame that draws it
    // for real and so in the frame's own driver state, but where none of its
    // pixels lands: off the panel's viewport or behind the camera. A software
    // rasterizer compiles each new drawing state on its first use, a frozen
    // picture of a tenth of a second or more; this moves those compiles from
    // the first label or traffic target in flight to the page's start. The
    // first frame, slow already with the scene and the first terrain, draws
    // none, and one part a frame keeps each of the next ones short. Tests
    // switch it off to compare the pictures.
    enum WarmUpPart { WARM_UP_LABEL_STICK, WARM_UP_LABEL_BOX, WARM_UP_COURSE, WARM_UP_TRAFFIC_AND_MODEL, WARM_UP_PARTS };
    bool warmUpEnabled = true;
    // Frames drawn (with a rectangle), and the warm-up parts drawn so far.
    int framesDrawn = 0;
    int warmUpPartsDrawn = 0;
    // The part the current frame draws; WARM_UP_PARTS for none.
    int warmUpPart = WARM_UP_PARTS;
    void warmUpLabelStick();
    void warmUpLabelBox();
    void warmUpCourse();
    void warmUpTrafficAndModel();
    // A point behind the camera: a model drawn there is clipped whole.
    irr::core::vector3df behindCamera() const;
    // The course mesh's material: white, unlit, both sides, on the solid material.
    void setCourseMeshMaterial(irr::video::SMaterial& m) const;

    // The frame's parts: the terrain passes, the traffic targets, the cockpit
    // markings (zero-pitch line, ladder, deviation bars, centre symbol).
    void renderTerrainPasses(TerrainManager* terrain);
    void drawTerrainNode(irr::scene::IMeshSceneNode* node, const ChartPosition& meshPosition);
    void renderTraffic(double indicatedAltitude);
    void renderCockpitMarkings(Attitude_Data* attitude);

    // The input's parts: the six buttons placed at the right edge and shown or
    // hidden, the options window opened and saved (false: the file was not written).
    void showButtons(irr::s32 buttonWidth, irr::s32 buttonHeight);
    void hideButtons();
    void openOptions();
    void closeOptions();
    bool saveOptions(bool toAllMaps);
    bool onGuiEvent(const irr::SEvent& event);
    bool onMouse(const irr::SEvent& event);
    bool onTouch(irr::s32 id, irr::s32 x, irr::s32 y, int kind);
    // The clock of the buttons' idle time, in ms; tests step their own.
    MilliClock clock = programMilliClock();

private:
    // A texture below the application home through the driver's cache; a file
    // that does not load is named in the log and gives the 1x1 stand-in.
    irr::video::ITexture* loadTexture(const std::string& path);
    // A shared mesh below the application home; a file that does not load is
    // named in the log and gives a unit cube.
    irr::scene::IMesh* loadMesh(const std::string& path);
    irr::scene::IMeshSceneNode* addModelNode(irr::scene::IMesh* mesh);
    void buildOptionsWindow();
    void dropNode(irr::scene::IMeshSceneNode*& node);
    irr::s32 materialType(const char* name) const;
};
