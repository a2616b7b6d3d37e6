#include "weather/decoding/FISBProducts.h"

const char* const FISBFormatText[8] = {"FISB_TEXT",         "FISB_TEXT_GRAPHIC", "FISB_TEXT_DLAC",
                                       "FISB_GRAPHIC",      "FISB_GRAPHIC_DLAC", "FISB_PROPRIETARY",
                                       "FISB_DEVELOPMENTAL", "FISB_UNKNOWN"};

namespace {

struct Product {
    unsigned short id;
    const char* name;
    int format;
};

// Some names carry en dashes, others hyphens, as the standards write them.
constexpr Product kProducts[] = {
    {0, "METAR and SPECI", FISB_TEXT},
    {1, "TAF and Amended TAF", FISB_TEXT},
    {2, "SIGMET", FISB_TEXT},
    {3, "Convective SIGMET", FISB_TEXT},
    {4, "AIRMET", FISB_TEXT},
    {5, "PIREP", FISB_TEXT},
    {6, "AWW", FISB_TEXT},
    {7, "Winds and Temperatures Aloft", FISB_TEXT},
    {8, "NOTAM (Including TFRs) and Service Status", FISB_TEXT_GRAPHIC},
    {9, "Aerodrome and Airspace \u2013 D-ATIS", FISB_TEXT_GRAPHIC},
    {10, "Aerodrome and Airspace - TWIP", FISB_TEXT_GRAPHIC},
    {11, "Aerodrome and Airspace - AIRMET", FISB_TEXT_GRAPHIC},
    {12, "Aerodrome and Airspace - SIGMET/Convective SIGMET", FISB_TEXT_GRAPHIC},
    {13, "Aerodrome and Airspace - SUA Status", FISB_TEXT_GRAPHIC},
    {20, "METAR and SPECI", FISB_TEXT_DLAC},
    {21, "TAF and Amended TAF", FISB_TEXT_DLAC},
    {22, "SIGMET", FISB_TEXT_DLAC},
    {23, "Convective SIGMET", FISB_TEXT_DLAC},
    {24, "AIRMET", FISB_TEXT_DLAC},
    {25, "PIREP", FISB_TEXT_DLAC},
    {26, "AWW", FISB_TEXT_DLAC},
    {27, "Winds and Temperatures Aloft", FISB_TEXT_DLAC},
    {51, "National NEXRAD, Type 0 - 4 level", FISB_GRAPHIC},
    {52, "National NEXRAD, Type 1 - 8 level (quasi 6-level VIP)", FISB_GRAPHIC},
    {53, "National NEXRAD, Type 2 - 8 level", FISB_GRAPHIC},
    {54, "National NEXRAD, Type 3 - 16 level", FISB_GRAPHIC},
    {55, "Regional NEXRAD, Type 0 - low dynamic range", FISB_GRAPHIC},
    {56, "Regional NEXRAD, Type 1 - 8 level (quasi 6-level VIP)", FISB_GRAPHIC},
    {57, "Regional NEXRAD, Type 2 - 8 level", FISB_GRAPHIC},
    {58, "Regional NEXRAD, Type 3 - 16 level", FISB_GRAPHIC},
    {59, "Individual NEXRAD, Type 0 - low dynamic range", FISB_GRAPHIC},
    {60, "Individual NEXRAD, Type 1 - 8 level (quasi 6-level VIP)", FISB_GRAPHIC},
    {61, "Individual NEXRAD, Type 2 - 8 level", FISB_GRAPHIC},
    {62, "Individual NEXRAD, Type 3 - 16 level", FISB_GRAPHIC},
    {63, "Global Block Representation - Regional NEXRAD, Type 4 \u2013 8 level", FISB_GRAPHIC},
    {64, "Global Block Representation - CONUS NEXRAD, Type 4 - 8 level", FISB_GRAPHIC},
    {81, "Radar echo tops graphic, scheme 1: 16-level", FISB_GRAPHIC},
    {82, "Radar echo tops graphic, scheme 2: 8-level", FISB_GRAPHIC},
    {83, "Storm tops and velocity", FISB_GRAPHIC},
    {101, "Lightning strike type 1 (pixel level)", FISB_GRAPHIC},
    {102, "Lightning strike type 2 (grid element level)", FISB_GRAPHIC},
    {151, "Point phenomena, vector format", FISB_GRAPHIC},
    {201, "Surface conditions/winter precipitation graphic", FISB_GRAPHIC},
    {202, "Surface weather systems", FISB_GRAPHIC},
    {254, "AIRMET, SIGMET: Bitmap encoding", FISB_GRAPHIC},
    {351, "System Time", FISB_TEXT},
    {352, "Operational Status", FISB_TEXT},
    {353, "Ground Station Status", FISB_TEXT},
    {401, "Generic Raster Scan Data Product APDU Payload Format Type 1", FISB_GRAPHIC},
    {402, "Generic Textual Data Product APDU Payload Format Type 1", FISB_TEXT},
    {403, "Generic Vector Data Product APDU Payload Format Type 1", FISB_GRAPHIC},
    {404, "Generic Symbolic Product APDU Payload Format Type 1", FISB_GRAPHIC},
    {405, "Generic Textual Data Product APDU Payload Format Type 2", FISB_TEXT},
    {411, "Generic Textual Data Product APDU Payload Format Type 1", FISB_TEXT_DLAC},
    {412, "Generic Symbolic Product APDU Payload Format Type 1", FISB_GRAPHIC_DLAC},
    {413, "Generic Textual Data Product APDU Payload Format Type 2", FISB_TEXT_DLAC},
    {600, "FISDL Products \u2013 Proprietary Encoding", FISB_PROPRIETARY},
    {2000, "FAA/FIS-B Product 1 \u2013 Developmental", FISB_DEVELOPMENTAL},
    {2001, "FAA/FIS-B Product 2 \u2013 Developmental", FISB_DEVELOPMENTAL},
    {2002, "FAA/FIS-B Product 3 \u2013 Developmental", FISB_DEVELOPMENTAL},
    {2003, "FAA/FIS-B Product 4 \u2013 Developmental", FISB_DEVELOPMENTAL},
    {2004, "WSI Products - Proprietary Encoding", FISB_PROPRIETARY},
    {2005, "WSI Developmental Products", FISB_DEVELOPMENTAL},
};

const Product* find(unsigned short id) {
    for (const Product& product : kProducts)
        if (product.id == id) return &product;
    return nullptr;
}

} // namespace

const char* getFISBProductName(unsigned short productId) {
    const Product* product = find(productId);
    return product ? product->name : "unknown";
}

int getFISBProductFormat(unsigned short productId) {
    const Product* product = find(productId);
    return product ? product->format : FISB_UNKNOWN;
}
