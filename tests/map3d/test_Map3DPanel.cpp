// The 3D view panel on the null device with the repository's media: what the
// constructor and the first frame build (scene objects, materials, hidden
// nodes and GUI; a panel never shown holds only its settings and GUI), the
// usage profiles against the configured choice, the configuration written
// back, the scene pass's visibility, the mesh hand-over, the destructor
// leaving nothing of the panel behind, and a home whose 3D media are missing.
#include "Map3DFixture.h"

#include "navigation/ProcedureManager.h"

#include <IGUIButton.h>
#include <IGUICheckBox.h>
#include <IGUIWindow.h>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_Map3DPanel {

using irr::video::SColor;

namespace {

const char* const kAllKeys = "useSkyBox = 1\nterrain = 1\nlowIFR = 1\n";

int countElements(irr::gui::IGUIElement* e) {
    int n = 1;
    for (irr::gui::IGUIElement* child : e->getChildren()) n += countElements(child);
    return n;
}
int countNodes(irr::scene::ISceneNode* n) {
    int count = 1;
    for (irr::scene::ISceneNode* child : n->getChildren()) count += countNodes(child);
    return count;
}

// The nine flags as "terrain lowIFR ..." for readable comparisons.
std::string flags(Map3DCategories c) {
    std::string out;
    for (const char* key : Map3DView::optionKeys)
        if (*categoryFlag(c, key)) out += std::string(out.empty() ? "" : " ") + key;
    return out;
}

} // namespace

TEST_F(Map3DTest, ConstructionBuildsTheSceneHiddenAroundTheCockpitView) {
    const bool mipmaps = driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS);
    std::unique_ptr<Map3D> panel = create(kAllKeys);
    EXPECT_EQ(driver->getTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS), mipmaps) << "mipmap flag restored";
    EXPECT_EQ(panel->viewMode, 1);

    // The camera is active, looks at the model from behind and sees twice the view range.
    irr::scene::ISceneManager* scene = device->getSceneManager();
    EXPECT_EQ(scene->getActiveCamera(), panel->camera);
    EXPECT_FLOAT_EQ(panel->camera->getFarValue(), 50000.0f);
    EXPECT_FLOAT_EQ(panel->camera->getNearValue(), 1.0f);
    EXPECT_EQ(panel->camera->getPosition(), irr::core::vector3df(0, 0, -40));
    EXPECT_EQ(panel->camera->getTarget(), panel->planeNode->getPosition());
    EXPECT_FLOAT_EQ(panel->light->getRadius(), 40.0f);
    EXPECT_DOUBLE_EQ(panel->chaseDistance, 1.0 - 40.0);
    EXPECT_DOUBLE_EQ(panel->procedureBoxSpacing, 1000.0);

    // The own ship is scaled to the model width of 20 m: its span after scaling.
    const irr::core::aabbox3df box = panel->planeNode->getBoundingBox();
    EXPECT_NEAR((box.MaxEdge.X - box.MinEdge.X) * panel->planeScale, 20.0f, 1e-4f);
    EXPECT_EQ(panel->planeNode->getScale(), irr::core::vector3df(panel->planeScale));
    for (irr::u32 i = 0; i < panel->planeNode->getMaterialCount(); ++i) {
        const irr::video::SMaterial& m = panel->planeNode->getMaterial(i);
        EXPECT_EQ(m.MaterialType, FakeMap3DHost::typeOf("Aircraft"));
        EXPECT_TRUE(m.Lighting);
        EXPECT_EQ(m.ColorMaterial, irr::video::ECM_NONE);
    }
    ASSERT_GT(panel->trafficNode->getMaterialCount(), 0u);
    for (irr::u32 i = 0; i < panel->trafficNode->getMaterialCount(); ++i) {
        EXPECT_EQ(panel->trafficNode->getMaterial(i).MaterialType, FakeMap3DHost::typeOf("Aircraft"));
        EXPECT_FALSE(panel->trafficNode->getMaterial(i).Lighting);
    }
    EXPECT_EQ(panel->trafficBox.MaxEdge, panel->trafficNode->getBoundingBox().MaxEdge);

    // The course box: white on the solid material, magenta ambient, seen from both sides.
    ASSERT_GT(panel->rectNode->getMaterialCount(), 0u);
    for (irr::u32 i = 0; i < panel->rectNode->getMaterialCount(); ++i) {
        const irr::video::SMaterial& m = panel->rectNode->getMaterial(i);
        EXPECT_EQ(m.getTexture(0), panel->whiteTexture);
        EXPECT_EQ(m.AmbientColor, SColor(0xffc300c3));
        EXPECT_EQ(m.DiffuseColor, SColor(0xff000000));
        EXPECT_TRUE(m.ZWriteEnable);
        EXPECT_FALSE(m.BackfaceCulling);
    }
    // The sky box is never depth tested.
    EXPECT_EQ(panel->skyNode->getType(), irr::scene::ESNT_SKY_BOX);
    ASSERT_EQ(panel->skyNode->getMaterialCount(), 6u);
    for (irr::u32 i = 0; i < 6; ++i) {
        EXPECT_EQ(panel->skyNode->getMaterial(i).ZBuffer, irr::video::ECFN_NEVER);
        EXPECT_FALSE(panel->skyNode->getMaterial(i).ZWriteEnable);
    }
    EXPECT_EQ(panel->vertexAlphaMaterial, FakeMap3DHost::typeOf("VertexAlpha"));
    EXPECT_EQ(panel->vertexAndTextureColorMaterial, FakeMap3DHost::typeOf("VertexAndTextureColor"));
    EXPECT_EQ(panel->terrainMaterial, FakeMap3DHost::typeOf("Terrain"));

    // Hidden until the panel's own scene pass and its input handling.
    for (irr::scene::ISceneNode* n :
         {(irr::scene::ISceneNode*)panel->planeNode, (irr::scene::ISceneNode*)panel->trafficNode,
          (irr::scene::ISceneNode*)panel->light, panel->skyNode})
        EXPECT_FALSE(n->isVisible());
    struct {
        irr::gui::IGUIButton* button;
        const wchar_t* text;
    } buttons[] = {{panel->qnhButton, L"QNH /\nAlt."}, {panel->plusButton, L"+"},
                   {panel->centerButton, L"Center"},   {panel->minusButton, L"-"},
                   {panel->optionsButton, L"Options"}, {panel->helpButton, L"Help"}};
    for (const auto& b : buttons) {
        ASSERT_NE(b.button, nullptr);
        EXPECT_STREQ(b.button->getText(), b.text);
        EXPECT_FALSE(b.button->isVisible());
    }
    EXPECT_EQ(panel->plusButton->getID(), context->panelEnvironment().skin()->getButtonStyle("blueVis"));
    EXPECT_EQ(panel->optionsButton->getID(), context->panelEnvironment().skin()->getButtonStyle("greyVis"));
    ASSERT_NE(panel->optionsWindow, nullptr);
    EXPECT_FALSE(panel->optionsWindow->isVisible());
    for (irr::gui::IGUIElement* e :
         {(irr::gui::IGUIElement*)panel->terrainCheck, (irr::gui::IGUIElement*)panel->lowObstaclesCheck,
          (irr::gui::IGUIElement*)panel->privateAirportsCheck, (irr::gui::IGUIElement*)panel->heliportsCheck,
          (irr::gui::IGUIElement*)panel->gliderCheck, (irr::gui::IGUIElement*)panel->closedCheck,
          (irr::gui::IGUIElement*)panel->lowIFRCheck, (irr::gui::IGUIElement*)panel->highIFRCheck,
          (irr::gui::IGUIElement*)panel->standAloneCheck, (irr::gui::IGUIElement*)panel->trueMagHeadingCheck,
          (irr::gui::IGUIElement*)panel->trueAirspeedCheck, (irr::gui::IGUIElement*)panel->optionsCancelButton,
          (irr::gui::IGUIElement*)panel->optionsHelpButton, (irr::gui::IGUIElement*)panel->optionsOkButton,
          (irr::gui::IGUIElement*)panel->applyAllButton, panel->optionsTitle})
        EXPECT_NE(e, nullptr);
    EXPECT_EQ(panel->optionsOkButton->getID(), context->panelEnvironment().skin()->getButtonStyle("confirmation"));
    EXPECT_EQ(panel->applyAllButton->getID(), context->panelEnvironment().skin()->getButtonStyle("confirmation"));
    EXPECT_EQ(panel->optionsCancelButton->getID(), context->panelEnvironment().skin()->getButtonStyle("cancellation"));
    // Without a chart store there are no meshes to take.
    EXPECT_EQ(panel->procedureNode, nullptr);
    EXPECT_EQ(panel->terrainNode, nullptr);
}

TEST_F(Map3DTest, TheScenePassShowsTheOwnShipOnlyInTheChaseView) {
    std::unique_ptr<Map3D> panel = create(kAllKeys);
    struct Case {
        int viewMode;
        bool visible, plane;
    } cases[] = {{0, true, true}, {1, true, false}, {2, true, false}, {0, false, false}, {1, false, false}};
    for (const Case& c : cases) {
        panel->viewMode = c.viewMode;
        panel->setVisible(c.visible);
        SCOPED_TRACE("view " + std::to_string(c.viewMode) + (c.visible ? " shown" : " hidden"));
        EXPECT_EQ(panel->planeNode->isVisible(), c.plane);
        EXPECT_EQ(panel->trafficNode->isVisible(), c.visible);
        EXPECT_EQ(panel->light->isVisible(), c.visible);
        EXPECT_EQ(panel->skyNode->isVisible(), c.visible);
    }
}

TEST_F(Map3DTest, ProfilesChangeOnlyTheChoiceInForce) {
    // A custom choice with stand-alone fixes and heliports.
    std::unique_ptr<Map3D> panel = create("terrain = 1\nlowIFR = 0\nheliports = 1\nstandAlone = 1\nglider = 1\n");
    const std::string custom = "terrain heliports glider standAlone";
    struct Step {
        int profile;
        const char* shown;
    } steps[] = {{IPanel::IFR, "terrain lowIFR"},
                 {IPanel::CUSTOM, custom.c_str()},
                 {IPanel::UL_GLIDER, "terrain privateAirports glider"},
                 {IPanel::VFR, "terrain"},
                 {IPanel::IFR_HIGH, "terrain highIFR"},
                 {7, "terrain highIFR"}, // an unknown profile leaves the choice alone
                 {-1, "terrain highIFR"},
                 {IPanel::CUSTOM, custom.c_str()}};
    for (const Step& s : steps) {
        panel->applyOptimizedSettings(static_cast<IPanel::OptimizedSettings>(s.profile));
        EXPECT_EQ(flags(panel->view.shownCategories), s.shown) << "profile " << s.profile;
        EXPECT_EQ(flags(panel->configuredCategories), custom) << "profile " << s.profile;
    }
}

TEST_F(Map3DTest, WritingTheConfigurationPersistsTheChoiceInForce) {
    std::unique_ptr<Map3D> panel = create("renderTrueMagHeading = 1\nrenderTrueAirspeed = 0\nheliports = 1\n");
    panel->applyOptimizedSettings(IPanel::VFR);
    IniFile config;
    config.set("P7", "speedRange", "77");
    std::string section = "P7";
    panel->applyCurrentConfiguration(&config, section);
    const IniFile::Section expected = {{"terrain", "1"},
                                       {"lowObstacles", "0"},
                                       {"privateAirports", "0"},
                                       {"heliports", "0"},
                                       {"glider", "0"},
                                       {"closed", "0"},
                                       {"lowIFR", "0"},
                                       {"highIFR", "0"},
                                       {"standAlone", "0"},
                                       {"renderTrueMagHeading", "1"},
                                       {"renderTrueAirspeed", "0"},
                                       {"speedRange", "77"}};
    EXPECT_EQ(config.getSection("P7"), expected);
    EXPECT_EQ(config.sections.size(), 1u);
    // The VFR choice is now the configured one, which "Custom" brings back.
    panel->applyOptimizedSettings(IPanel::IFR);
    panel->applyOptimizedSettings(IPanel::CUSTOM);
    EXPECT_EQ(flags(panel->view.shownCategories), "terrain");
}

TEST_F(Map3DTest, HidingTheGUIHidesButtonsAndOptionsWindow) {
    std::unique_ptr<Map3D> panel = create(kAllKeys);
    for (irr::gui::IGUIElement* e :
         {(irr::gui::IGUIElement*)panel->qnhButton, (irr::gui::IGUIElement*)panel->plusButton,
          (irr::gui::IGUIElement*)panel->helpButton, (irr::gui::IGUIElement*)panel->optionsWindow})
        e->setVisible(true);
    panel->guiShown = panel->gestureHandled = true;
    panel->OnPageChange();
    EXPECT_FALSE(panel->guiShown);
    EXPECT_FALSE(panel->gestureHandled);
    EXPECT_FALSE(panel->qnhButton->isVisible() || panel->plusButton->isVisible() || panel->helpButton->isVisible());
    EXPECT_FALSE(panel->optionsWindow->isVisible());
}

TEST_F(Map3DTest, WithChartDataTheCourseMeshIsTakenAndTerrainOnlyWhenShown) {
    NoElements store;
    host->store = &store;
    ASSERT_NE(context->procedureManager()->getActiveMesh(), nullptr);
    for (bool terrain : {false, true}) {
        std::unique_ptr<Map3D> panel = create(std::string("terrain = ") + (terrain ? "1" : "0") + "\n");
        ASSERT_NE(panel->procedureNode, nullptr) << "the course mesh is taken whatever the categories";
        EXPECT_EQ(panel->procedureNode->getMesh(), context->procedureManager()->getActiveMesh());
        EXPECT_FALSE(panel->procedureNode->getMaterial(0).Lighting);
        EXPECT_EQ(panel->terrainNode, nullptr) << "no terrain manager runs here";
        // A second drop in a row is harmless.
        panel->OnProcedureNodesDelete();
        panel->OnProcedureNodesDelete();
        EXPECT_EQ(panel->procedureNode, nullptr);
        panel->OnProcedureMeshExchanged();
        EXPECT_NE(panel->procedureNode, nullptr);
    }
}

TEST_F(Map3DTest, DestructionLeavesNoNodeElementOrCameraOfThePanel) {
    NoElements store;
    host->store = &store; // a course node too
    irr::scene::ISceneManager* scene = device->getSceneManager();
    irr::gui::IGUIElement* root = device->getGUIEnvironment()->getRootGUIElement();
    const int nodes = countNodes(scene->getRootSceneNode()), elements = countElements(root);
    irr::scene::ICameraSceneNode* before = scene->getActiveCamera();
    {
        std::unique_ptr<Map3D> panel = create(kAllKeys);
        ASSERT_GT(countNodes(scene->getRootSceneNode()), nodes);
        ASSERT_GT(countElements(root), elements);
        ASSERT_EQ(scene->getActiveCamera(), panel->camera);
    }
    EXPECT_EQ(countNodes(scene->getRootSceneNode()), nodes);
    EXPECT_EQ(countElements(root), elements);
    EXPECT_EQ(scene->getActiveCamera(), nullptr) << "was " << before;
    // A camera that is not the panel's stays active.
    std::unique_ptr<Map3D> panel = create(kAllKeys);
    irr::scene::ICameraSceneNode* other = scene->addCameraSceneNode();
    panel.reset();
    EXPECT_EQ(scene->getActiveCamera(), other);
}

TEST_F(Map3DTest, UntilItsFirstFrameAPanelHoldsOnlyItsSettingsButtonsAndOptions) {
    NoElements store;
    host->store = &store; // the course mesh is there to be taken
    ASSERT_NE(context->procedureManager()->getActiveMesh(), nullptr);
    irr::scene::ISceneManager* scene = device->getSceneManager();
    irr::gui::IGUIElement* root = device->getGUIEnvironment()->getRootGUIElement();
    const int nodes = countNodes(scene->getRootSceneNode()), elements = countElements(root);
    const irr::u32 textures = driver->getTextureCount();
    irr::scene::ICameraSceneNode* camera = scene->getActiveCamera();
    {
        std::unique_ptr<Map3D> panel = create("useSkyBox = 1\nterrain = 1\nlowIFR = 0\n", false);
        // A layout load of it costs no node, texture or camera; the mesh notices build nothing yet.
        panel->OnProcedureMeshExchanged();
        panel->OnTerrainMeshExchanged();
        panel->OnWideTerrainMeshExchanged();
        panel->OnTerrainNodesDelete();
        panel->OnProcedureNodesDelete();
        panel->setVisible(true);
        EXPECT_EQ(countNodes(scene->getRootSceneNode()), nodes);
        EXPECT_EQ(driver->getTextureCount(), textures);
        EXPECT_EQ(scene->getActiveCamera(), camera);
        EXPECT_EQ(panel->procedureNode, nullptr);
        EXPECT_EQ(panel->camera, nullptr);
        // Settings, profiles, the written configuration and the GUI work without the scene.
        ASSERT_NE(panel->optionsWindow, nullptr);
        ASSERT_NE(panel->plusButton, nullptr);
        EXPECT_GT(countElements(root), elements);
        panel->applyOptimizedSettings(IPanel::IFR);
        IniFile written;
        std::string section = "P3";
        panel->applyCurrentConfiguration(&written, section);
        EXPECT_EQ(written.get("P3", "lowIFR"), "1");
        EXPECT_EQ(written.get("P3", "terrain"), "1");
        panel->optionsWindow->setVisible(true);
        panel->OnPageChange();
        EXPECT_FALSE(panel->optionsWindow->isVisible());

        // The first frame makes the scene with the course mesh in force, once.
        panel->render(irr::core::rect<irr::s32>(0, 0, 640, 360));
        ASSERT_NE(panel->procedureNode, nullptr);
        EXPECT_EQ(panel->procedureNode->getMesh(), context->procedureManager()->getActiveMesh());
        ASSERT_NE(panel->camera, nullptr);
        EXPECT_EQ(panel->skyNode->getType(), irr::scene::ESNT_SKY_BOX);
        EXPECT_FALSE(panel->skyNode->isVisible()) << "hidden again after the frame's scene pass";
        EXPECT_GT(driver->getTextureCount(), textures);
        const int made = countNodes(scene->getRootSceneNode());
        EXPECT_GT(made, nodes);
        panel->render(irr::core::rect<irr::s32>(0, 0, 640, 360));
        EXPECT_EQ(countNodes(scene->getRootSceneNode()), made) << "a second frame makes nothing more";
    }
    // Neither a never-shown panel nor a shown one leaves anything behind.
    EXPECT_EQ(countNodes(scene->getRootSceneNode()), nodes);
    EXPECT_EQ(countElements(root), elements);
    { std::unique_ptr<Map3D> unshown = create("terrain = 1\n", false); }
    EXPECT_EQ(countNodes(scene->getRootSceneNode()), nodes);
    EXPECT_EQ(countElements(root), elements);
}

TEST_F(Map3DTest, MissingMediaAreLoggedAndStoodInFor) {
    // No models, no angle-of-attack pictures, and an options layout that lacks
    // its OK button and terrain box and has a check box where "Apply to all" belongs.
    // (The course box is the flight plan's gate too, loaded before the home's media change.)
    mediaWithout({"plane.b3d", "traffic.b3d", "aoa0.png", "aoaPointer.png", "GUI/3dmapoptions.gui"});
    std::ofstream(home.path("media/GUI/3dmapoptions.gui"))
        << "EleCount = 2\nRatio = 1.4\n[E0]\nType = CheckBox\nId = bapplyall\nText = x\nRect = 0,0,0.5,0.5\n"
           "[E1]\nType = Button\nId = boptCancel\nText = Cancel\nRect = 0.5,0.5,1,1\n";
    std::unique_ptr<Map3D> panel = create(kAllKeys);
    const std::string log = logText();
    for (const char* file : {"media/plane.b3d", "media/traffic.b3d", "media/aoa0.png", "media/aoaPointer.png"})
        EXPECT_NE(log.find(file), std::string::npos) << file << " is not named in the log:\n" << log;
    // The stand-ins: one cube for the models, one 1 x 1 texture; aspects of 1.
    ASSERT_NE(panel->planeNode, nullptr);
    EXPECT_EQ(panel->planeNode->getMesh(), panel->trafficNode->getMesh());
    EXPECT_NE(panel->planeNode->getMesh(), nullptr);
    EXPECT_GT(panel->planeScale, 0.0f);
    EXPECT_NE(panel->aoaTextures[0], nullptr);
    EXPECT_EQ(panel->aoaTextures[0], panel->aoaPointerTexture);
    EXPECT_FLOAT_EQ(panel->aoaAspect, 1.0f);
    EXPECT_FLOAT_EQ(panel->aoaPointerAspect, 1.0f);
    EXPECT_NE(panel->whiteTexture, panel->aoaTextures[0]) << "a present picture is the file's";
    // The options window without the controls the layout does not have, and opening and closing still works.
    EXPECT_EQ(panel->optionsOkButton, nullptr);
    EXPECT_EQ(panel->terrainCheck, nullptr);
    EXPECT_EQ(panel->applyAllButton, nullptr) << "a check box is no button";
    EXPECT_NE(panel->optionsCancelButton, nullptr);
    panel->optionsWindow->setVisible(true);
    panel->OnHideGUI();
    EXPECT_FALSE(panel->optionsWindow->isVisible());
    // The scene pass runs with the stand-ins.
    panel->render(irr::core::rect<irr::s32>(0, 0, 640, 720));
    EXPECT_EQ(panel->panelRect[2], 640);
}

}  // namespace test_Map3DPanel
