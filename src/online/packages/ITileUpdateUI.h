// What the package manager needs of the map-tile update prompt. The prompt
// itself belongs to the map (it knows the tiles and shows a progress page);
// the package manager only owns it and tells it when to look for changed
// tiles.
#pragma once

class ITileUpdateUI {
public:
    virtual ~ITileUpdateUI() = default;
    // When the tile updater is idle and the tiles are marked dirty, runs the
    // tile update; with ask, after the pilot said yes to a question.
    virtual void dirtyCheckEtc(bool ask) = 0;
    // Once per frame: carries out what an answer to the question asked for.
    virtual void Update() = 0;
};
