#include "map3d/Map3D.h"

#include "core/Logger.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/LoadTextureFile.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/GUI.h"
#include "map3d/Map3DHost.h"
#include "map3d/Map3DLabelSkin.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelEnvironment.h"
#include "panels/SharedRenderTargets.h"
#include "panels/Skin.h"
#include "terrain/TerrainManager.h"
#include "util/IniFile.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>
#include <IGeometryCreator.h>
#include <IMeshCache.h>
#include <IMeshSceneNode.h>
#include <ICameraSceneNode.h>
#include <ILightSceneNode.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>
#include <ISceneManager.h>
#include <SAnimatedMesh.h>
#include <SMesh.h>

using namespace irr;

namespace {

// Names of the stand-ins for media that do not load, in the driver's and the mesh cache.
const char* const kMissingTextureName = "map3d-missing-texture";
const char* const kMissingMeshName = "map3d-missing-model";

void logMissing(const std::string& path) {
    writeLog("3D view: " + path + " could not be loaded; a stand-in is used\n", Logger::kToBoth, 0);
}

// Width / height of a texture; 1 for none or an empty one (the null driver's textures are 0 x 0).
f32 aspectOf(video::ITexture* texture) {
    if (!texture) return 1.0f;
    const core::dimension2d<u32> size = texture->getOriginalSize();
    if (size.Width == 0 || size.Height == 0) return 1.0f;
    return f32(size.Width) / f32(size.Height);
}

// Calls f on every material of the node.
template <class F>
void forEachMaterial(scene::ISceneNode* node, F f) {
    if (!node) return;
    for (u32 i = 0; i < node->getMaterialCount(); ++i) f(node->getMaterial(i));
}

// Switches the driver's mipmap creation off while it lives and then restores it.
class NoMipmaps {
public:
    explicit NoMipmaps(video::IVideoDriver* driver)
        : driver(driver),
          saved(driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS)) {
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    }
    ~NoMipmaps() { driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, saved); }
    NoMipmaps(const NoMipmaps&) = delete;
    NoMipmaps& operator=(const NoMipmaps&) = delete;

private:
    video::IVideoDriver* driver;
    bool saved;
};

} // namespace

Map3DCategories Map3D::categoriesForProfile(int profile, const Map3DCategories& configured,
                                            const Map3DCategories& current) {
    Map3DCategories c; // terrain alone
    switch (profile) {
    case CUSTOM: return configured;
    case UL_GLIDER: c.privateAirports = c.glider = true; return c;
    case VFR: return c;
    case IFR: c.lowIFR = true; return c;
    case IFR_HIGH: c.highIFR = true; return c;
    default: return current;
    }
}

Map3D::Map3D(PanelEnvironment& environment, Map3DHost* host, double viewRange, float modelSize,
             video::SColor backgroundColor, video::SColor labelColor, bool useSkyBox, bool renderSpeedBar,
             bool renderAltBar, bool renderVSpeedBar, bool renderTrackBar, bool renderBank, double pfdVertRatio,
             video::SColor pfdColor, int speedRange, int altRange, int vSpeedRange, int trackRange,
             double pfdHorizRatio, bool terrain, bool lowObstacles, bool privateAirports, bool heliports, bool glider,
             bool closed, bool lowIFR, bool highIFR, bool standAlone, bool renderTrueMagHeading,
             bool renderTrueAirspeed)
    : IPanel(environment),
      view(environment.getIrrlichtDevice(), viewRange, labelColor),
      host(host),
      device(environment.getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      sceneManager(device->getSceneManager()),
      guiEnvironment(device->getGUIEnvironment()),
      collisionManager(sceneManager->getSceneCollisionManager()),
      drawer(environment.getDrawer()),
      backgroundColor(backgroundColor),
      useSkyBox(useSkyBox),
      chaseDistance(1.0 - 2.0 * modelSize),
      modelSize(modelSize),
      chaseOffset(2.0f * modelSize),
      procedureBoxSpacing(50.0 * modelSize),
      chart(host ? host->chartStore() : nullptr),
      renderSpeedBar(renderSpeedBar),
      renderAltBar(renderAltBar),
      renderVSpeedBar(renderVSpeedBar),
      renderTrackBar(renderTrackBar),
      renderBank(renderBank),
      renderTrueMagHeading(renderTrueMagHeading),
      renderTrueAirspeed(renderTrueAirspeed),
      pfdVertRatio(pfdVertRatio),
      speedRange(speedRange),
      altRange(altRange),
      vSpeedRange(vSpeedRange),
      trackRange(trackRange),
      pfdHorizRatio(pfdHorizRatio),
      pfdColor(pfdColor) {
    configuredCategories = {terrain, lowObstacles, privateAirports, heliports, glider,
                            closed,  lowIFR,       highIFR,         standAlone};
    view.shownCategories = configuredCategories;
    const core::dimension2d<u32> screen = driver->getScreenSize();
    panelRect[2] = s32(screen.Width);
    panelRect[3] = s32(screen.Height);
    Skin* skin = environment.skin();

    // 8: the six buttons, hidden until the input handling places them.
    struct ButtonRow {
        gui::IGUIButton** button;
        const wchar_t* text;
        const char* style;
    } buttons[] = {{&qnhButton, L"QNH /\nAlt.", "stdVis"},  {&plusButton, L"+", "blueVis"},
                   {&centerButton, L"Center", "stdVis"},    {&minusButton, L"-", "blueVis"},
                   {&optionsButton, L"Options", "greyVis"}, {&helpButton, L"Help", "stdVis"}};
    for (const ButtonRow& row : buttons) {
        *row.button = guiEnvironment->addButton(core::rect<s32>(0, 0, 10, 10), nullptr,
                                                skin ? skin->getButtonStyle(row.style) : -1, row.text, nullptr);
        (*row.button)->setVisible(false);
    }

    // 14, 15: the renderers and the options window.
    chartRenderers = environment.getChartElementRenderer();
    buildOptionsWindow();
    // Everything else waits for the first frame (makeScene): a layout loads
    // every 3D section of its orientation, most of them on pages never shown.
}

void Map3D::makeScene() {
    if (sceneMade) return;
    sceneMade = true;
    Skin* skin = environment.skin();
    // 1, 2: the own-ship model scaled to the model width, and the course box.
    planeMesh = loadMesh("media/plane.b3d");
    planeNode = addModelNode(planeMesh);
    const core::aabbox3d<f32> planeBox = planeNode->getBoundingBox();
    const f32 span = planeBox.MaxEdge.X - planeBox.MinEdge.X;
    planeScale = span > 0.0f ? modelSize / span : 1.0f;
    planeNode->setScale(core::vector3df(planeScale, planeScale, planeScale));
    rectMesh = loadMesh("media/rect.b3d");
    rectNode = addModelNode(rectMesh);

    // 3, 4: the course box white on the solid material, seen from both sides.
    whiteTexture = loadTexture("media/white.png");
    whiteAATexture = loadTexture("media/whiteAA.png");
    solidMaterial = materialType("Solid");
    forEachMaterial(rectNode, [&](video::SMaterial& m) {
        m.setTexture(0, whiteTexture);
        m.MaterialType = video::E_MATERIAL_TYPE(solidMaterial);
        m.AmbientColor = video::SColor(0xffc300c3);
        m.DiffuseColor = video::SColor(0xff000000);
        m.ColorMaterial = video::ECM_NONE;
        setDepthWrite(m, true);
        m.BackfaceCulling = false;
    });

    // 5, 6: the camera behind the model, and the one light.
    camera = sceneManager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), -1, true);
    camera->setFarValue(f32(2.0 * view.viewRange));
    camera->setNearValue(1.0f);
    camera->setPosition(core::vector3df(0, 0, -chaseOffset));
    camera->setTarget(planeNode->getPosition());
    light = sceneManager->addLightSceneNode(nullptr, core::vector3df(0, 0, 0), video::SColorf(1, 1, 1, 1), 100.0f, -1);
    light->setRadius(2.0f * modelSize);

    // 7: the sky box, or nothing in its place; it is never depth tested.
    {
        NoMipmaps noMipmaps(driver);
        if (useSkyBox) {
            video::ITexture* side = loadTexture("media/sky_front.png");
            skyNode = sceneManager->addSkyBoxSceneNode(loadTexture("media/sky_top.png"),
                                                       loadTexture("media/sky_bottom.png"), side, side, side, side,
                                                       nullptr, -1);
        } else {
            skyNode = sceneManager->addEmptySceneNode(nullptr, -1);
        }
        forEachMaterial(skyNode, [](video::SMaterial& m) {
            m.ZBuffer = kDepthTestDisabled;
            setDepthWrite(m, false);
        });
    }

    // 9, 10: the tape boxes and textures; the aspect ratios of the angle-of-attack pictures.
    if (skin) {
        pfdRectTexture = skin->getButtonTexture("pfdRect");
        pfdLabelTexture = skin->getButtonTexture("pfdLabel");
        pfdLabel2Texture = skin->getButtonTexture("pfdLabel2");
        labelBackgroundTexture = skin->getButtonTexture("label3DBg");
    }
    roundLineTexture = loadTexture("media/roundline.png");
    speedBarTexture = loadTexture("media/pfdSpeedBar.png");
    pointerTexture = loadTexture("media/pfd_ptr.png");
    bankBackgroundTexture = loadTexture("media/pfdBankBg.png");
    bankArrowTexture = loadTexture("media/pfdBankArrow.png");
    bankArrow2Texture = loadTexture("media/pfdBankArrow2.png");
    detailTexture = loadTexture("media/detailmap3.jpg");
    for (int i = 0; i < 7; ++i) aoaTextures[i] = loadTexture("media/aoa" + std::to_string(i) + ".png");
    aoaAspect = aspectOf(aoaTextures[0]);
    aoaPointerTexture = loadTexture("media/aoaPointer.png");
    aoaPointerAspect = aspectOf(aoaPointerTexture);

    // 11, 12: the own ship lit, the traffic model unlit, both on the aircraft material.
    const s32 aircraftMaterial = materialType("Aircraft");
    forEachMaterial(planeNode, [&](video::SMaterial& m) {
        m.MaterialType = video::E_MATERIAL_TYPE(aircraftMaterial);
        m.ColorMaterial = video::ECM_NONE;
        m.Lighting = true;
    });
    trafficTexture = loadTexture("media/traffic3d.png");
    trafficMesh = loadMesh("media/traffic.b3d");
    trafficNode = addModelNode(trafficMesh);
    trafficBox = trafficNode->getBoundingBox();
    forEachMaterial(trafficNode, [&](video::SMaterial& m) {
        m.MaterialType = video::E_MATERIAL_TYPE(aircraftMaterial);
        m.ColorMaterial = video::ECM_NONE;
        m.Lighting = false;
    });

    // 13: the terrain ramp is looked up by height: no mipmaps to blur its ends.
    centreSymbolTexture = loadTexture("media/fpshorizon.png");
    {
        NoMipmaps noMipmaps(driver);
        terrainGradientTexture = loadTexture("media/terrainGradient.png");
    }

    // 16: the materials.
    vertexAlphaMaterial = materialType("VertexAlpha");
    vertexAndTextureColorMaterial = materialType("VertexAndTextureColor");
    terrainMaterial = materialType("Terrain");

    // 17: shown only during the panel's own scene pass.
    planeNode->setVisible(false);
    trafficNode->setVisible(false);
    light->setVisible(false);
    skyNode->setVisible(false);

    view.setCamera(camera);
    view.setDrawer(drawer, roundLineTexture);
    labelSkin = std::make_unique<Map3DLabelSkin>(driver, drawer, roundLineTexture, labelBackgroundTexture,
                                                 vertexAlphaMaterial, vertexAndTextureColorMaterial);
    view.setLabelPainter(labelSkin.get());

    // 18: the meshes in force now; without chart data there are none to take.
    if (host) chart = host->chartStore();
    if (chart) {
        OnProcedureMeshExchanged();
        if (view.shownCategories.terrain) {
            OnTerrainMeshExchanged();
            OnWideTerrainMeshExchanged();
        }
    }
}

void Map3D::buildOptionsWindow() {
    IniFile layout;
    readIniWithAssetSupport(device->getFileSystem(), environment.getPath("media/GUI/3dmapoptions.gui"), layout);
    const core::dimension2d<u32> screen = driver->getScreenSize();
    optionsWindow = addWindowForRatio(guiEnvironment, &layout,
                                      core::rect<s32>(0, 0, s32(screen.Width), s32(screen.Height)), false, nullptr, -1);
    optionsWindow->getCloseButton()->setVisible(false);
    optionsWindow->setDrawTitlebar(false);
    optionsWindow->setDraggable(false);
    const core::rect<s32> area = optionsWindow->getRelativePosition();
    optionsLayout = std::make_unique<GUI>(
        guiEnvironment, &layout, core::rect<s32>(0, 0, area.getWidth(), area.getHeight()), optionsWindow, true);
    // An element of another kind under an expected id is left out like a missing one.
    auto element = [&](const char* id, gui::EGUI_ELEMENT_TYPE type) -> gui::IGUIElement* {
        gui::IGUIElement* e = optionsLayout->getElement(id);
        if (e && e->getType() == type) return e;
        writeLog(std::string("3D view: the options layout has no ") +
                     (type == gui::EGUIET_BUTTON ? "button" : "check box") + " \"" + id + "\"\n",
                 Logger::kToFile, 0);
        return nullptr;
    };
    auto button = [&](const char* id) { return static_cast<gui::IGUIButton*>(element(id, gui::EGUIET_BUTTON)); };
    auto check = [&](const char* id) { return static_cast<gui::IGUICheckBox*>(element(id, gui::EGUIET_CHECK_BOX)); };
    optionsTitle = optionsLayout->getElement("toptions");
    optionsCancelButton = button("boptCancel");
    optionsHelpButton = button("boptHelp");
    optionsOkButton = button("boptOk");
    terrainCheck = check("cterrain");
    lowObstaclesCheck = check("clowObstacles");
    privateAirportsCheck = check("cprivateAirports");
    heliportsCheck = check("cheliports");
    closedCheck = check("cclosed");
    gliderCheck = check("cglider");
    lowIFRCheck = check("clowIFR");
    highIFRCheck = check("chighIFR");
    standAloneCheck = check("cstandAlone");
    trueMagHeadingCheck = check("crenderTrueMagHeading");
    applyAllButton = button("bapplyall");
    trueAirspeedCheck = check("ctrueairspeed");
    optionsWindow->setVisible(false);
    // As with the panel buttons, the element id carries the skin's button style.
    if (Skin* skin = environment.skin()) {
        if (optionsCancelButton) optionsCancelButton->setID(skin->getButtonStyle("cancellation"));
        if (optionsOkButton) optionsOkButton->setID(skin->getButtonStyle("confirmation"));
        if (applyAllButton) applyAllButton->setID(skin->getButtonStyle("confirmation"));
    }
}

Map3D::~Map3D() {
    dropNode(procedureNode);
    dropNode(terrainNode);
    dropNode(wideTerrainNode);
    for (gui::IGUIButton* b : {qnhButton, plusButton, centerButton, minusButton, helpButton, optionsButton})
        if (b) b->remove();
    if (sceneMade) {
        planeNode->remove();
        trafficNode->remove();
        if (sceneManager->getActiveCamera() == camera) sceneManager->setActiveCamera(nullptr);
        camera->remove();
        light->remove();
        skyNode->remove();
        rectNode->remove();
    }
    optionsLayout.reset();
    optionsWindow->remove();
    view.clearLabels();
    view.setLabelPainter(nullptr);
}

s32 Map3D::materialType(const char* name) const { return host ? host->materialType(name) : s32(video::EMT_SOLID); }

video::ITexture* Map3D::loadTexture(const std::string& path) {
    const std::string full = environment.getPath(path);
    if (video::ITexture* t = loadTextureFile(driver, full.c_str())) return t;
    logMissing(path);
    if (video::ITexture* t = driver->findTexture(kMissingTextureName)) return t;
    video::IImage* white = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(1, 1));
    if (!white) return nullptr;
    white->fill(video::SColor(0xffffffff));
    video::ITexture* t = driver->addTexture(kMissingTextureName, white);
    white->drop();
    return t;
}

scene::IMesh* Map3D::loadMesh(const std::string& path) {
    SharedRenderTargets* shared = environment.renderTargets();
    if (scene::IMesh* m = shared ? shared->getMeshHWMapped(environment.getPath(path).c_str()) : nullptr) return m;
    logMissing(path);
    scene::IMeshCache* cache = sceneManager->getMeshCache();
    if (scene::IAnimatedMesh* cube = cache->getMeshByName(kMissingMeshName)) return cube->getMesh(0);
    // A cube as wide as a model, kept in the mesh cache like the models.
    scene::IMesh* cube = sceneManager->getGeometryCreator()->createCubeMesh(core::vector3df(10, 2, 10));
    auto* animated = new scene::SAnimatedMesh(cube);
    cube->drop();
    cache->addMesh(kMissingMeshName, animated);
    animated->drop();
    return animated->getMesh(0);
}

scene::IMeshSceneNode* Map3D::addModelNode(scene::IMesh* mesh) {
    return sceneManager->addMeshSceneNode(mesh, nullptr, -1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
                                          core::vector3df(1, 1, 1));
}

void Map3D::dropNode(scene::IMeshSceneNode*& node) {
    if (!node) return;
    node->remove();
    node = nullptr;
}

void Map3D::OnPageChange() { OnHideGUI(); }

void Map3D::OnHideGUI() {
    hideButtons();
    optionsWindow->setVisible(false);
}

void Map3D::setVisible(bool visible) {
    if (!sceneMade) return;
    planeNode->setVisible(visible && viewMode == 0);
    trafficNode->setVisible(visible);
    light->setVisible(visible);
    skyNode->setVisible(visible);
}

void Map3D::applyOptimizedSettings(OptimizedSettings settings) {
    view.shownCategories = categoriesForProfile(settings, configuredCategories, view.shownCategories);
}

void Map3D::applyCurrentConfiguration(IniFile* config, std::string& section) {
    for (int i = 0; i < 9; ++i)
        config->set(section, Map3DView::optionKeys[i], view.getOption(Map3DView::optionKeys[i]) ? "1" : "0");
    config->set(section, "renderTrueMagHeading", renderTrueMagHeading ? "1" : "0");
    config->set(section, "renderTrueAirspeed", renderTrueAirspeed ? "1" : "0");
    configuredCategories = view.shownCategories;
}
