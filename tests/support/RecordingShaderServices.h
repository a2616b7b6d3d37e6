// A fake of the engine's material renderer services that records every named
// constant a shader callback sends: the last values per name, how often
// integers were sent, and the order of all sends with their stage.
#pragma once

#include <IMaterialRendererServices.h>

#include <map>
#include <string>
#include <vector>

class RecordingShaderServices : public irr::video::IMaterialRendererServices {
public:
    struct Send {
        std::string name;
        bool vertex;   // else pixel
        bool integer;  // else float
        int count;
    };

    explicit RecordingShaderServices(irr::video::IVideoDriver* d) : driver(d) {}
    void setBasicRenderStates(const irr::video::SMaterial&, const irr::video::SMaterial&, bool) override {}
    bool setVertexShaderConstant(const irr::c8* name, const irr::f32* v, int n) override {
        return put(name, v, n, true);
    }
    bool setVertexShaderConstant(const irr::c8*, const bool*, int) override { return false; }
    bool setVertexShaderConstant(const irr::c8* name, const irr::s32* v, int n) override {
        return putInts(name, v, n, true);
    }
    void setVertexShaderConstant(const irr::f32*, irr::s32, irr::s32) override {}
    bool setPixelShaderConstant(const irr::c8* name, const irr::f32* v, int n) override {
        return put(name, v, n, false);
    }
    bool setPixelShaderConstant(const irr::c8*, const bool*, int) override { return false; }
    bool setPixelShaderConstant(const irr::c8* name, const irr::s32* v, int n) override {
        return putInts(name, v, n, false);
    }
    void setPixelShaderConstant(const irr::f32*, irr::s32, irr::s32) override {}
    irr::video::IVideoDriver* getVideoDriver() override { return driver; }

    // The names in the order they were sent.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Send& s : sends) out.push_back(s.name);
        return out;
    }

    std::map<std::string, std::vector<irr::f32>> floats;
    std::map<std::string, std::vector<irr::s32>> ints;
    std::map<std::string, int> intSets;
    std::vector<Send> sends;

private:
    bool put(const irr::c8* name, const irr::f32* v, int n, bool vertex) {
        floats[name].assign(v, v + n);
        sends.push_back({name, vertex, false, n});
        return true;
    }
    bool putInts(const irr::c8* name, const irr::s32* v, int n, bool vertex) {
        ints[name].assign(v, v + n);
        ++intSets[name];
        sends.push_back({name, vertex, true, n});
        return true;
    }
    irr::video::IVideoDriver* driver;
};
