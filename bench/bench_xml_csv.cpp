// Parsing speed of the XML and CSV readers on about 1 MB of typical input.
#include <benchmark/benchmark.h>

#include <string>

#include "util/CSVParser.h"
#include "util/XMLParser.h"

namespace {

constexpr size_t kTargetSize = 1 << 20;

// A weather-service style reply: many small records with attributes and text.
std::string makeXml() {
    std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response version=\"1.2\">\n<data num_results=\"0\">\n";
    for (int i = 0; doc.size() < kTargetSize; ++i) {
        std::string n = std::to_string(i);
        doc += "<METAR>\n  <raw_text>EDDM 1218" + n +
               "Z 26012KT 9999 FEW030 BKN045 12/06 Q1016 NOSIG</raw_text>\n"
               "  <station_id>EDDM</station_id>\n  <latitude>48.35" + n +
               "</latitude>\n  <longitude>11.78</longitude>\n"
               "  <sky_condition sky_cover=\"FEW\" cloud_base_ft_agl=\"3000\" />\n"
               "  <sky_condition sky_cover=\"BKN\" cloud_base_ft_agl=\"4500\" />\n"
               "  <!-- record " + n + " -->\n</METAR>\n";
    }
    doc += "</data>\n</response>\n";
    return doc;
}

// A logbook export: a header row and lines of mixed plain and quoted fields.
std::string makeCsv() {
    std::string csv = "Date,Aircraft,From,To,Departure,Arrival,Duration,Landings,Pilot,Remarks\n";
    for (int i = 0; csv.size() < kTargetSize; ++i) {
        std::string n = std::to_string(i);
        csv += "2024-05-" + std::to_string(1 + i % 28) + ",D-EQRV,EDMA,EDNY,08:" + std::to_string(10 + i % 50) +
               ",09:45,1:" + std::to_string(10 + i % 50) + "," + std::to_string(1 + i % 3) +
               ",\"Doe, Jane\",\"leg " + n + " with \"\"touch and go\"\"\"\r\n";
    }
    return csv;
}

class CountingCallback : public IParsingCallback {
public:
    size_t opened = 0, textBytes = 0;
    void OnOpenTag(XMLParser*) override { ++opened; }
    void OnCloseTag(XMLParser* p) override {
        if (XMLTag* t = p->getCurrentDOM()) textBytes += t->text.str().size();
    }
};

void BM_XmlParse1MB(benchmark::State& state) {
    const std::string doc = makeXml();
    for (auto _ : state) {
        CountingCallback cb;
        XMLParser parser(&cb);
        for (char c : doc) parser.parse(c);
        benchmark::DoNotOptimize(cb.opened);
        benchmark::DoNotOptimize(cb.textBytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_XmlParse1MB)->Unit(benchmark::kMillisecond);

void BM_CsvParse1MB(benchmark::State& state) {
    const std::string csv = makeCsv();
    for (auto _ : state) {
        CSVParser parser(',');
        size_t lines = 0, fieldBytes = 0;
        for (char c : csv)
            if (parser.parse(c)) {
                ++lines;
                fieldBytes += parser.getCurrentCSVLine()[9].size();
            }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(fieldBytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(csv.size()));
}
BENCHMARK(BM_CsvParse1MB)->Unit(benchmark::kMillisecond);

}  // namespace
