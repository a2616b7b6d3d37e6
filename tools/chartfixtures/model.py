"""Source-neutral descriptions of the chart elements the fixture holds.

Field names and meanings follow the chart element classes: lengths and
elevations in feet, directions in whole degrees true, frequencies as
(megahertz, kilohertz) pairs, positions as (longitude, latitude).
"""
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple

SOLID, CRACKED, GRASS, WATER, UNKNOWN = 0, 1, 2, 3, 4
KIND_VOR, KIND_VORTAC, KIND_VORDME, KIND_TACAN = 0, 1, 2, 3


@dataclass
class Approach:
    name: str
    mhz: int
    khz: int


@dataclass
class Runway:
    surface: int = UNKNOWN
    direction: int = 0
    length: int = 0
    width: int = 0
    pattern0: int = 2
    pattern1: int = 2
    lights: bool = False
    threshold0: Optional[Tuple[float, float]] = None
    threshold1: Optional[Tuple[float, float]] = None
    elevation0: Optional[int] = None
    elevation1: Optional[int] = None
    slope0: Optional[float] = None
    slope1: Optional[float] = None
    name0: str = ""
    name1: str = ""
    approaches0: List[Approach] = field(default_factory=list)
    approaches1: List[Approach] = field(default_factory=list)
    accuracy: int = 0


@dataclass
class Airport:
    source: str
    lon: float
    lat: float
    ident: str
    name: str
    remarks: str = ""
    runways: List[Runway] = field(default_factory=list)
    elevation: int = -6000
    fuel: str = ""
    frequencies: Dict[str, List[Tuple[int, int]]] = field(default_factory=dict)
    closed: bool = False
    heliport: bool = False
    private: bool = False
    glider: bool = False
    towered: bool = False
    military: bool = False
    pattern_altitude: int = -1
    accuracy: int = 0


@dataclass
class Vor:
    lon: float
    lat: float
    mhz: int
    khz: int
    ident: str
    name: str
    kind: int
    tacan: str = ""
    variation: float = -2000.0


@dataclass
class Ndb:
    lon: float
    lat: float
    freq: int
    ident: str
    name: str
    variation: float = -2000.0


@dataclass
class Fix:
    lon: float
    lat: float
    ident: str


@dataclass
class AirwaySegment:
    start: Tuple[float, float]
    end: Tuple[float, float]
    name: str
    remarks: str = ""
    single_direction: bool = False
    mea: int = 0
    mea_avail: bool = False
    moca: int = 0
    moca_avail: bool = False
    maa: int = 0
    maa_avail: bool = False
    high: bool = False
    low: bool = False


AGL, MSL, FL = 0, 1, 2
UNLIMITED = -999999


@dataclass
class Airspace:
    cls: str
    name: str
    bottom: int
    bottom_ref: int
    top: int
    top_ref: int
    vertices: List[Tuple[float, float]]
    remarks: str = ""
    excludes: bool = False


LINE, SURFACE = 0, 1
UNKNOWN_ALTITUDE = 32767


@dataclass
class GroundFeature:
    feature_type: int
    geotype: int
    vertices: List[Tuple[float, float]]
    name: str
    description: str = ""
    altitude: int = UNKNOWN_ALTITUDE
    additional: int = 0
    max_weight: int = 0
    max_weight_per_tire: int = 0


def parse_mhz_text(text):
    """'118.5' -> (118, 500); '122.975' -> (122, 975); None for anything else."""
    text = text.strip()
    whole, _, fraction = text.partition(".")
    if not whole.isdigit() or (fraction and not fraction.isdigit()):
        return None
    return int(whole), int((fraction + "000")[:3])


def frequency_from_10khz(value):
    """Old navigation-table unit: 11390 -> (113, 900)."""
    return value // 100, (value % 100) * 10


# Role of a frequency -> the frequency name both sources use.
ROLE_NAMES = {"atis": "ATIS", "tower": "TWR", "ground": "GND", "clearance": "CLD", "unicom": "UNICOM",
              "approach": "APP", "departure": "DEP"}
