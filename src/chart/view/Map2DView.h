// The 2D map's equirectangular view: a centre and a latitude span; the
// longitude span follows from the panel's proportions and the cosine of the
// centre latitude. Projects chart positions into the panel's pixels or into a
// render texture tile's pixels and back. Pure arithmetic: no engine state.
#pragma once

#include "util/ChartPosition.h"

#include <vector2d.h>

#include <cstddef>

// A geographic rectangle mapped onto width x height pixels.
struct MapFrame {
    double west = 0.0, east = 0.0, north = 0.0, south = 0.0;
    int width = 1, height = 1;
};

class Map2DView {
public:
    static constexpr double kMinLatitudeSpan = 0.005;
    static constexpr double kMaxLatitudeSpan = 90.0;
    static constexpr double kMetresPerDegree = 111194.94;

    void setPanelSize(int width, int height);
    void setScreenSize(int width, int height);
    void setCentre(const ChartPosition& centre);
    // Clamped into [kMinLatitudeSpan, kMaxLatitudeSpan].
    void setLatitudeSpan(double span);

    const ChartPosition& getCentre() const { return centre; }
    double getLatitudeSpan() const { return latitudeSpan; }
    double getLongitudeSpan() const;
    int getPanelWidth() const { return frame.width; }
    int getPanelHeight() const { return frame.height; }
    int getScreenWidth() const { return screenWidth; }
    int getScreenHeight() const { return screenHeight; }
    // The visible map in panel pixels.
    const MapFrame& getFrame() const { return frame; }

    // Square degrees shown over the panel's share of the screen; larger is zoomed out.
    double zoomMeasure() const;
    // Metres per panel pixel, north-south.
    double verticalResolution() const;
    // East-west extent along the northern edge times the north-south extent, m².
    double visibleAreaSqm() const;
    // Side of a scale-1 symbol: round(factor * sqrt(screen pixels)).
    int elementSize(double factor) const;

    // Unrounded pixel of a position in the frame; of the 360° copies of the
    // longitude the one nearest the frame's middle is used. Inline: outlines
    // send every vertex through it each frame.
    static irr::core::vector2d<float> project(const MapFrame& frame, double longitude, double latitude) {
        double x, y;
        projectExact(frame, longitude, latitude, x, y);
        return {float(x), float(y)};
    }
    // project() of count positions into out, bit for bit: outlines project
    // every vertex each frame, and both coordinates share one division here.
    static void projectAll(const MapFrame& frame, const ChartPosition* positions, std::size_t count,
                           irr::core::vector2d<float>* out);
    // Each coordinate rounded half away from zero.
    static irr::core::vector2d<int> projectRounded(const MapFrame& frame, double longitude, double latitude);
    static ChartPosition unproject(const MapFrame& frame, const irr::core::vector2d<float>& pixel);
    // Inside the frame widened by the margins; longitudes modulo 360.
    static bool isInside(const MapFrame& frame, const ChartPosition& position, double marginLon, double marginLat);

    // Into [0, 360): the remainder modulo 360 plus one turn if negative.
    static double wrap360(double degrees) { return degrees >= 0.0 && degrees < 360.0 ? degrees : remainder360(degrees); }
    // Into [-180, 180).
    static double wrap180(double degrees) { return wrap360(degrees + 180.0) - 180.0; }

private:
    void update();
    static double remainder360(double degrees);

    // The span itself is not wrapped: views wider than 180° keep their scale.
    static void projectExact(const MapFrame& f, double longitude, double latitude, double& x, double& y) {
        double middle = (f.west + f.east) / 2;
        x = f.width / 2.0 + f.width * wrap180(longitude - middle) / (f.east - f.west);
        y = f.height * (f.north - latitude) / (f.north - f.south);
    }

    ChartPosition centre;
    double latitudeSpan = 1.0;
    int screenWidth = 1, screenHeight = 1;
    MapFrame frame;
};
