// The catalogue records and the lookups by code.
#include "apps/datalogger/model/dlog_catalogue.h"

#include <cstring>

#include "apps/datalogger/model/dlog_store.h"
#include "base/calc_string.h"
#include "base/token_text.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/messages.h"

namespace {

// name, unit, flags, code, warm-up, slope, intercept, low, high, kind, label, title
constexpr DlogProbeEntry kCatalogue[DLOG_CATALOGUE_SIZE] = {
    {"Voltage", "V", 0x472, 2, 0, 0, 0, -1000, 1000, "Voltage", 0, 0},  // 0
    {"Temperature", "", 0x431, 0, 0, 0, 0, 0, 0, "", 0, 0},             // 1
    {"\x9C"
     "C",
     "\x9C"
     "C",
     0x434, 7, 0, 0, 0, -2000, 13000, "Temperature", 0, 0},  // 2
    {"\x9C"
     "F",
     "\x9C"
     "F",
     0x434, 8, 0, 0, 0, -400, 26600, "Temperature", 0, 0},                     // 3
    {"Optical", "Lum Int", 0x472, 9, 0, 0, 0, 10000, 99900, "Optical", 0, 0},  // 4
    {"Motion", "", 0x101, 0, 0, 0, 0, 0, 0, "", 0, 0},                         // 5
    {"Meters", "meters", 0x104, 102, 0, 0, 0, 60, 800, "Motion", 0, 0},        // 6
    {"Feet", "feet", 0x104, 103, 0, 0, 0, 20, 2600, "Motion", 0, 0},           // 7
    {"", "", 0x201, 0, 0, 0, 0, 0, 500, "", 3059, 3059},                       // 8
    {"", "", 0x204, 111, 0, 0, 0, 0, 500, "", 3061, 3061},                     // 9
    {"", "", 0x204, 122, 0, 0, 0, 0, 500, "", 3062, 3061},                     // 10
    {"", "", 0x204, 121, 0, 0, 0, 0, 0, "", 3063, 3064},                       // 11
    {"", "Sound", 0x201, 0, 0, 0, 0, 0, 0, "", 3060, 3060},                    // 12
    {"", "", 0x204, 112, 0, 0, 0, 0, 500, "", 3066, 3066},                     // 13
    {"y=f(x)", "", 0x204, 113, 0, 0, 0, -150, 150, "", 0, 0},                  // 14
    {"Accelerometer", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                  // 15
    {"LowG Horizontal", "m/s\xE5\xC2", 0x4F4, 11, 0, 229240, -517510, -4900, 4900, "Low-g Accel H",
     0, 0},  // 16
    {"LowG Vertical", "m/s\xE5\xC2", 0x4F4, 90, 0, 229240, -615510, -4900, 4900, "Low-g Accel V", 0,
     0},  // 17
    {"25-G Horizontal", "m/s\xE5\xC2", 0x4F4, 12, 0, 1279920, -2879750, -24500, 24500,
     "25-g Accel H", 0, 0},  // 18
    {"25-G Vertical", "m/s\xE5\xC2", 0x4F4, 91, 0, 1279920, -2977750, -24500, 24500, "25-g Accel V",
     0, 0},                                                                                    // 19
    {"Barometer", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                                      // 20
    {"atmospheres", "atm", 0x4F4, 14, 0, 770, 8090, 80, 105, "Barometer", 0, 0},               // 21
    {"inHg", "inHg", 0x4F4, 13, 0, 22920, 242150, 2400, 3200, "Barometer", 0, 0},              // 22
    {"millibars", "mbar", 0x4F4, 53, 0, 780010, 8195200, 81000, 106400, "Barometer", 0, 0},    // 23
    {"mmHg", "mmHg", 0x4F4, 52, 0, 585200, 6148400, 60800, 79800, "Barometer", 0, 0},          // 24
    {"CO\xE5\xCF Gas", "ppm", 0x4F2, 79, 90, 20000000, 0, 0, 500000, "CO\xE5\xCF Gas", 0, 0},  // 25
    {"Conductivity", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                                   // 26
    {"0-  100 mg/L", "mg/L", 0x4F4, 15, 30, 328500, 0, 0, 10000, "Conductivity 100", 0, 0},    // 27
    {"0- 1000 mg/L", "mg/L", 0x4F4, 16, 30, 4236000, 0, 0, 100000, "Conductivity 1000", 0,
     0},  // 28
    {"0-10000 mg/L", "mg/L", 0x4F4, 17, 30, 39092500, 2500, 0, 1000000, "Conductivity 10000", 0,
     0},  // 29
    {"0-  200 \xE6\x4BS/cm", "\xE6\x4BS/cm", 0x4F4, 18, 30, 657000, 0, 0, 20000, "Conductivity 200",
     0, 0},  // 30
    {"0- 2000 \xE6\x4BS/cm", "\xE6\x4BS/cm", 0x4F4, 19, 30, 8472000, 0, 0, 200000,
     "Conductivity 2000", 0, 0},  // 31
    {"0-20000 \xE6\x4BS/cm", "\xE6\x4BS/cm", 0x4F4, 20, 30, 78190000, 0, 0, 2000000,
     "Conductivity 20000", 0, 0},                                                          // 32
    {"Current", "A", 0x4F2, 21, 0, -2500, 6250, -60, 60, "Current", 0, 0},                 // 33
    {"Diff Voltage", "V", 0x4F2, 22, 0, -25000, 62500, -600, 600, "Diff Voltage", 0, 0},   // 34
    {"D.Oxygen", "mg/L", 0x4F2, 41, 45, 32700, -3270, 0, 1500, "Dissolved Oxygen", 0, 0},  // 35
    {"D-Range Force", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                              // 36
    {"\xE5\xBE"
     "10N",
     "N", 0x4F4, 24, 0, -49000, 122500, -1000, 1000, "Dual-Range Force 10", 0, 0},  // 37
    {"\xE5\xBE"
     "50N",
     "N", 0x4F4, 23, 0, -245000, 612500, -5000, 5000, "Dual-Range Force 50", 0, 0},    // 38
    {"EKG", "EKG", 0x4F2, 43, 10, 10000, 0, 0, 500, "EKG", 0, 0},                      // 39
    {"Gas Pressure", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                           // 40
    {"atmospheres", "atm", 0x4F4, 61, 0, 4587, 0, 0, 210, "Gas Pressure", 0, 0},       // 41
    {"inHg", "inHg", 0x4F4, 59, 0, 137400, 0, 0, 6300, "Gas Pressure", 0, 0},          // 42
    {"kPa", "kPa", 0x4F4, 60, 0, 464800, 0, 0, 21000, "Gas Pressure", 0, 0},           // 43
    {"millibars", "mbar", 0x4F4, 62, 0, 4647000, 0, 0, 212700, "Gas Pressure", 0, 0},  // 44
    {"mmHg", "mmHg", 0x4F4, 58, 0, 3486300, 0, 0, 160000, "Gas Pressure", 0, 0},       // 45
    {"psi", "psi", 0x4F4, 63, 0, 67430, 0, 0, 3100, "Gas Pressure", 0, 0},             // 46
    {"Heart Rate", "V", 0x4F2, 26, 20, 10000, 0, 0, 500, "Heart Rate", 0, 0},          // 47
    {"MagneticField", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                          // 48
    {"Low-amp  gauss", "gauss", 0x4F4, 29, 0, 322500, -806250, -6400, 6400, "Low Magnetic Field", 0,
     0},  // 49
    {"High-amp gauss", "gauss", 0x4F4, 28, 0, 16000, -32000, -320, 320, "High Magnetic Field", 0,
     0},                                                                                       // 50
    {"Low-amp mT", "mT", 0x4F4, 93, 0, 32250, -80630, -640, 640, "Low Magnetic Field", 0, 0},  // 51
    {"High-amp mT", "mT", 0x4F4, 92, 0, 1600, -3200, -32, 32, "High Magnetic Field", 0, 0},    // 52
    {"Microphone", "Sound", 0x4A2, 83, 0, 10000, 0, 0, 500, "Microphone", 0, 0},               // 53
    {"Motion", "", 0x511, 0, 0, 0, 0, 0, 0, "", 0, 0},                                         // 54
    {"Meters", "meters", 0x514, 102, 0, 0, 0, 15, 600, "Motion", 0, 0},                        // 55
    {"Feet", "feet", 0x514, 103, 0, 0, 0, 50, 2000, "Motion", 0, 0},                           // 56
    {"O\xE5\xCF Gas", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                                  // 57
    {"%", "%", 0x4F4, 84, 12, 67690, 0, 0, 2700, "O\xE5\xCF Gas", 0, 0},                       // 58
    {"ppm", "ppm", 0x4F4, 85, 12, 676900, 0, 0, 27000, "O\xE5\xCF Gas", 0, 0},                 // 59
    {"pH", "pH", 0x4F2, 31, 30, -38380, 137200, 0, 1400, "pH", 0, 0},                          // 60
    {"Photogate", "", 0x141, 0, 0, 0, 0, 0, 0, "", 0, 0},                                      // 61
    {"Gate", "", 0x144, 30, 0, 0, 0, 0, 0, "Photogate", 0, 0},                                 // 62
    {"Pulley", "", 0x144, 89, 0, 0, 0, 0, 0, "Photogate (Pulley)", 0, 0},                      // 63
    {"Pressure", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                                       // 64
    {"atmospheres", "atm", 0x4F4, 32, 0, 22030, 0, 0, 680, "Pressure", 0, 0},                  // 65
    {"kPa", "kPa", 0x4F4, 74, 0, 2231600, 0, 0, 69000, "Pressure", 0, 0},                      // 66
    {"mmHg", "mmHg", 0x4F4, 73, 0, 16742800, 0, 0, 516800, "Pressure", 0, 0},                  // 67
    {"psi", "psi", 0x4F4, 75, 0, 323700, 0, 0, 10000, "Pressure", 0, 0},                       // 68
    {"Rel Humidity", "%", 0x4F2, 27, 0, 304300, -258100, 0, 9500, "Relative Humidity", 0, 0},  // 69
    {"Temperature", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                                    // 70
    {"Extra Long C",
     "\x9C"
     "C",
     0x4F4, 76, 0, 583410, -530730, -5000, 15000, "Temperature Long", 0, 0},  // 71
    {"Extra Long F",
     "\x9C"
     "F",
     0x4F4, 77, 0, 1050100, -635310, -5800, 30200, "Temperature Long", 0, 0},  // 72
    {"Thermocouple",
     "\x9C"
     "C",
     0x4F2, 33, 0, 5526320, -276320, 0, 140000, "Thermocouple", 0, 0},  // 73
    {"Voltage", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                 // 74
    {"\xE5\xBE"
     "10V",
     "V", 0x4F4, 355, 0, 10000, 0, -1000, 1000,
     "Voltage \xE5\xBE"
     "10",
     0, 0},  // 75
    {"\xE5\xBE"
     "10V   (Diff)",
     "V", 0x4F4, 300, 0, 16160, -81, -1000, 1000,
     "Diff Voltage \xE5\xBE"
     "10",
     0, 0},  // 76
    {"\xE5\xBE"
     "500mV (Diff)",
     "mV", 0x4F4, 301, 0, 781250, -4700, -50000, 50000,
     "Diff Voltage \xE5\xBE"
     "500",
     0, 0},                                                  // 77
    {"Temperature", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},  // 78
    {"QENT BT01[\x9C"
     "C]",
     "\x9C"
     "C",
     0x434, 302, 0, 0, 0, -2000, 13000, "Temperature BT01", 0, 0},  // 79
    {"QENT BT01[\x9C"
     "F]",
     "\x9C"
     "F",
     0x434, 303, 0, 0, 0, -400, 26600, "Temperature BT01", 0, 0},  // 80
    {"0511[\x9C"
     "C]",
     "\x9C"
     "C",
     0x434, 304, 0, 0, 0, -2000, 13000, "Temperature 0511", 0, 0},  // 81
    {"0511[\x9C"
     "F]",
     "\x9C"
     "F",
     0x434, 305, 0, 0, 0, -400, 26600, "Temperature 0511", 0, 0},  // 82
    {"BT84i[\x9C"
     "C]",
     "\x9C"
     "C",
     0x4F4, 306, 0, 556521, -180000, -1800, 11000, "Temperature BT84i", 0, 0},  // 83
    {"Motion", "m", 0x412, 307, 0, 13107, 0, 15, 600, "Motion", 0, 0},          // 84
    {"QENT Accel X", "m/s\xE5\xC2", 0x1411, 0, 0, 0, 0, 0, 0, "", 0, 0},        // 85
    {"X-axis \xE5\xBE"
     "20m/s\xE5\xC2",
     "m/s\xE5\xC2", 0x11414, 364, 0, 9806650, 0, -2000, 2000, "QENT Accel X 20", 0, 0},  // 86
    {"X-axis \xE5\xBE"
     "40m/s\xE5\xC2",
     "m/s\xE5\xC2", 0x21414, 365, 0, 9806650, 0, -4000, 4000, "QENT Accel X 40", 0, 0},  // 87
    {"QENT Accel Y", "m/s\xE5\xC2", 0x2411, 0, 0, 0, 0, 0, 0, "", 0, 0},                 // 88
    {"Y-axis \xE5\xBE"
     "20m/s\xE5\xC2",
     "m/s\xE5\xC2", 0x12414, 367, 0, 9806650, 0, -2000, 2000, "QENT Accel Y 20", 0, 0},  // 89
    {"Y-axis \xE5\xBE"
     "40m/s\xE5\xC2",
     "m/s\xE5\xC2", 0x22414, 368, 0, 9806650, 0, -4000, 4000, "QENT Accel Y 40", 0, 0},  // 90
    {"QENT Accel Z", "m/s\xE5\xC2", 0x4411, 0, 0, 0, 0, 0, 0, "", 0, 0},                 // 91
    {"Z-axis \xE5\xBE"
     "20m/s\xE5\xC2",
     "m/s\xE5\xC2", 0x14414, 371, 0, 9806650, 0, -2000, 2000, "QENT Accel Z 20", 0, 0},  // 92
    {"Z-axis \xE5\xBE"
     "40m/s\xE5\xC2",
     "m/s\xE5\xC2", 0x24414, 372, 0, 9806650, 0, -4000, 4000, "QENT Accel Z 40", 0, 0},  // 93
    {"Accelerometer", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                            // 94
    {"LowG", "m/s\xE5\xC2", 0x4F4, 308, 0, 314103, -785256, -4700, 4700, "Low-g Accel", 0,
     0},  // 95
    {"HighG", "m/s\xE5\xC2", 0x4F4, 309, 0, 1781818, -4454545, -24500, 24500, "High-g Accel", 0,
     0},                                                                                    // 96
    {"AnglePosition", "\x9C", 0x4F2, 310, 0, 540000, 0, 0, 27000, "Angle Position", 0, 0},  // 97
    {"Baro Sensor", "mbar", 0x4F2, 311, 0, 800000, 8100000, 81000, 106500, "Baro Sensor", 0,
     0},                                                                                    // 98
    {"BloodPressure", "mmHg", 0x4F2, 312, 0, 649400, 0, 0, 25000, "Blood Pressure", 0, 0},  // 99
    {"Charge", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                                      // 100
    {"\xE5\xBE"
     "5nC",
     "nC", 0x4F4, 313, 0, 22000, -54560, -500, 500,
     "Charge \xE5\xBE"
     "5",
     0, 0},  // 101
    {"\xE5\xBE"
     "25nC",
     "nC", 0x4F4, 374, 0, 100000, -250000, -2500, 2500,
     "Charge \xE5\xBE"
     "25",
     0, 0},  // 102
    {"\xE5\xBE"
     "100nC",
     "nC", 0x4F4, 375, 0, 390000, -975000, -10000, 10000,
     "Charge \xE5\xBE"
     "100",
     0, 0},                                                     // 103
    {"CO\xE5\xCF Gas", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},  // 104
    {"0 -  5000 ppm", "ppm", 0x4F4, 316, 90, 20000000, 0, 0, 500000, "CO\xE5\xCF Gas 5000", 0,
     0},  // 105
    {"0 -100000 ppm", "ppm", 0x4F4, 317, 300, 250000000, 0, 0, 10000000, "CO\xE5\xCF Gas 100000", 0,
     0},                                                                               // 106
    {"Colorimeter", "%T", 0x4F2, 321, 0, 285710, 0, 1000, 9000, "Colorimeter", 0, 0},  // 107
    {"Conductivity", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                           // 108
    {"0-  200 \xE6\x4BS/cm", "\xE6\x4BS/cm", 0x4F4, 318, 0, 657000, 0, 0, 20000, "Conductivity 200",
     0, 0},  // 109
    {"0- 2000 \xE6\x4BS/cm", "\xE6\x4BS/cm", 0x4F4, 319, 0, 8472000, 0, 0, 200000,
     "Conductivity 2000", 0, 0},  // 110
    {"0-20000 \xE6\x4BS/cm", "\xE6\x4BS/cm", 0x4F4, 320, 0, 78190000, 0, 0, 2000000,
     "Conductivity 20000", 0, 0},                        // 111
    {"Current", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},  // 112
    {"\xE5\xBE"
     "500mA",
     "mA", 0x4F4, 322, 0, 781250, -4700, -50000, 50000,
     "Current \xE5\xBE"
     "500",
     0, 0},  // 113
    {"\xE5\xBE"
     "5A",
     "A", 0x4F4, 323, 0, 781250, -4700, -500, 500,
     "Current \xE5\xBE"
     "5",
     0, 0},                                                                                // 114
    {"D.Oxygen", "mg/L", 0x4F2, 324, 0, 32700, -3270, 0, 1500, "Dissolved Oxygen", 0, 0},  // 115
    {"ECG", "mV", 0x4F2, 325, 0, 10000, 0, 0, 500, "ECG", 0, 0},                           // 116
    {"Ex-Heart Rate", "V", 0x4F2, 326, 0, 10000, 0, 0, 500, "Exercise Heart Rate", 0, 0},  // 117
    {"Flow Rate", "m/s\xE5\xC2", 0x4F2, 327, 0, 8000, 0, 0, 400, "Flow Rate", 0, 0},       // 118
    {"Force", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                                      // 119
    {"\xE5\xBE"
     "5N",
     "N", 0x4F4, 328, 0, -24500, 59800, -500, 500,
     "Force \xE5\xBE"
     "5",
     0, 0},  // 120
    {"\xE5\xBE"
     "50N",
     "N", 0x4F4, 329, 0, -244000, 610000, -5000, 5000,
     "Force \xE5\xBE"
     "50",
     0, 0},                                                  // 121
    {"Force Plate", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},  // 122
    {"-200 -  800 N", "N", 0x4F4, 330, 0, 2500000, -2500000, -20000, 80000, "Force Plate 800", 0,
     0},  // 123
    {"-800 - 3500 N", "N", 0x4F4, 331, 0, 10000000, -10000000, -80000, 350000, "Force Plate 3500",
     0, 0},                                                                                   // 124
    {"Gas Pressure", "kPa", 0x4F2, 333, 0, 517100, -258600, 0, 21000, "Gas Pressure", 0, 0},  // 125
    {"Heart Rate", "%", 0x4F2, 332, 0, 200000, 0, 0, 10000, "Heart Rate", 0, 0},              // 126
    {"Light", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                                         // 127
    {"0 -  10 W/m\xE5\xC2", "W/m\xE5\xC2", 0x4F4, 334, 0, 1987950, 60241, 10, 1000, "Light 10", 0,
     0},                                                                            // 128
    {"0 -  10 lx", "lx", 0x4F4, 335, 0, 20000, 0, 0, 1000, "Light 10", 0, 0},       // 129
    {"0 - 200 lx", "lx", 0x4F4, 336, 0, 400000, 0, 0, 20000, "Light 200", 0, 0},    // 130
    {"0 - 150 klx", "klx", 0x4F4, 337, 0, 300000, 0, 0, 15000, "Light 150", 0, 0},  // 131
    {"MagneticField", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                       // 132
    {"-10  -  50 mT", "mT", 0x4F4, 338, 0, 500000, -100000, -1000, 5000, "Magnetic Field 50", 0,
     0},  // 133
    {"-100 - 500 mT", "mT", 0x4F4, 339, 0, 5000000, -1000000, -10000, 50000, "Magnetic Field 500",
     0, 0},                                                                             // 134
    {"ORP", "mV", 0x4F2, 340, 0, 4648400, -5570800, -45000, 110000, "ORP", 0, 0},       // 135
    {"Oxygen Gas", "%", 0x4F2, 341, 30, 250000, 0, 0, 10000, "Oxygen Gas", 0, 0},       // 136
    {"pH", "pH", 0x4F2, 342, 0, -40400, 136800, 0, 1400, "pH", 0, 0},                   // 137
    {"Photogate", "", 0x41, 0, 0, 0, 0, 0, 0, "", 0, 0},                                // 138
    {"Gate", "", 0x44, 343, 0, 0, 0, 0, 0, "Photogate", 0, 0},                          // 139
    {"Pulley", "", 0x44, 344, 0, 0, 0, 0, 0, "Photogate (Pulley)", 0, 0},               // 140
    {"Pressure", "", 0x4F1, 345, 0, 0, 0, 0, 0, "", 0, 0},                              // 141
    {"023i", "kPa", 0x4F4, 356, 0, 1562500, -343750, 0, 70000, "Pressure 023i", 0, 0},  // 142
    {"BT66i 130 kPa", "kPa", 0x4F4, 357, 0, 317600, -312400, 0, 13000, "Pressure BT66i 130", 0,
     0},  // 143
    {"BT66i 700 kPa", "kPa", 0x4F4, 358, 0, 1710400, -413300, 0, 70000, "Pressure BT66i 700", 0,
     0},  // 144
    {"Rel Humidity", "%", 0x4F2, 346, 0, 322600, -258100, 0, 10000, "Relative Humidity", 0,
     0},                                                                                  // 145
    {"Salinity", "ppt", 0x4F2, 347, 0, 163250, 0, 0, 5000, "Salinity", 0, 0},             // 146
    {"Sound", "Pa", 0x4F2, 348, 0, 45000, 0, -4500, 4500, "Sound", 0, 0},                 // 147
    {"Spirometer", "L/s", 0x4F2, 349, 0, 71869, -179672, -500, 500, "Spirometer", 0, 0},  // 148
    {"Thermocouple", "", 0x4F1, 0, 0, 0, 0, 0, 0, "", 0, 0},                              // 149
    {"-20  - 110\x9C"
     "C",
     "\x9C"
     "C",
     0x4F4, 351, 0, 290930, -263300, -2000, 11000, "Thermocouple 110", 0, 0},  // 150
    {"-200 -1300\x9C"
     "C",
     "\x9C"
     "C",
     0x4F4, 350, 0, 3169000, -2210000, -20000, 130000, "Thermocouple 1300", 0, 0},       // 151
    {"Turbidity", "NTU", 0x4F2, 352, 0, 1500000, -800000, 0, 20000, "Turbidity", 0, 0},  // 152
    {"UVA", "mW/m\xE5\xC2", 0x4F2, 353, 0, 39400000, 0, 0, 1970000, "UVA", 0, 0},        // 153
    {"UVB", "mW/m\xE5\xC2", 0x4F2, 354, 0, 2040000, 0, 0, 102000, "UVB", 0, 0},          // 154
    {"", "", 0x0, 0, 0, 0, 0, 0, 0, "", 0, 0},                                           // 155
    {"Motion", "", 0x101, 0, 0, 0, 0, 0, 0, "", 0, 0},                                   // 156
    {"Meters", "meters", 0x104, 102, 0, 0, 0, 60, 800, "Meters", 0, 0},                  // 157
    {"Feet", "feet", 0x104, 103, 0, 0, 0, 20, 2600, "Feet", 0, 0},                       // 158
    {"Motion", "", 0x101, 0, 0, 0, 0, 0, 0, "", 0, 0},                                   // 159
    {"Meters", "meters", 0x104, 102, 0, 0, 0, 60, 800, "Meters", 0, 0},                  // 160
    {"Feet", "feet", 0x104, 103, 0, 0, 0, 20, 2600, "Feet", 0, 0},                       // 161
    {"Photogate", "", 0x101, 0, 0, 0, 0, 0, 0, "", 0, 0},                                // 162
    {"Gate", "", 0x104, 30, 0, 0, 0, 0, 0, "Gate", 0, 0},                                // 163
    {"Pulley", "", 0x104, 89, 0, 0, 0, 0, 0, "Pulley", 0, 0},                            // 164
};

// The first two numbers of an entry are the first catalogue row and the count of rows: {15, 59}
// spans rows 15 to 73 and {74, 81} spans rows 74 to 154. They are plain row positions, so a row
// inserted into or removed from kCatalogue shifts the lists behind it and these numbers must be
// changed with it. Entry 0 is the empty list handed out for an unknown kind.
constexpr DlogProbeList kLists[] = {
    {0, 0, 0},      {0, 13, 2969},  {15, 59, 2970}, {156, 1, 2969}, {159, 1, 2970},
    {15, 59, 2970}, {74, 81, 2968}, {74, 81, 2968}, {8, 7, 0},      {162, 1, 2970},
};

constexpr char kNone[] = "None";
constexpr char kVoltage6pin[] = "Voltage(6pin)";
constexpr char kSmooth[] = "-Smooth";
constexpr int kPrecision = 8;  // the rounding count that keeps 7 significant digits
// The one smoothing value for which dlog_probe_title adds kSmooth to a motion title.
constexpr int32_t kSmoothing = 10;
constexpr int32_t kMotionMeters = 102;
constexpr int32_t kMotionFeet = 103;
// Size of a title with its terminating zero, so at most 20 bytes of text are kept.
constexpr int kTitleBytes = 21;

// The text must already be zero-terminated and have room for the tail, since nothing here checks
// the size. The name and unit functions below build on this, so their callers must start with a
// valid string, even if it is empty.
void append(char* text, const char* tail) {
    std::strcat(text, tail);
}

// A number of a stored integer times 10^-scale, exact.
BcdNumber scaled(int32_t value, int scale) {
    BcdWorkNumber w{};
    bcd_from_int32(value, w);
    (void)number_scale10(w, static_cast<int16_t>(-scale));
    BcdNumber out{};
    number_from_work(w, out);
    return out;
}

// A custom probe by its code.
bool custom(int32_t code, DlogProbeRecord& probe) {
    // Codes below DLOG_ID_PROBE cannot be custom probes, so they are turned away before a name is
    // built or storage is read.
    if (code < DLOG_ID_PROBE) return false;
    char name[DLOG_NAME_BUFFER];
    dlog_item_number_text(code, name);
    return dlog_probe_read(name, probe) == 1;
}

// A calculator text as display text of as many columns as it has characters.
void display_text(const char* source, char* out, int columns) {
    uint8_t text[DLOG_TEXT_ROOM * 2] = {};
    tok_string_to_text(text, reinterpret_cast<const uint8_t*>(source), columns);
    std::strcat(out, reinterpret_cast<const char*>(text));
}

// The title rule of a record: kind text, title message, name.
void record_title(const DlogProbeEntry& e, char* text) {
    char title[DLOG_TEXT_ROOM] = {};
    if (e.kind[0] != 0) {
        std::strncpy(title, e.kind, kTitleBytes - 1);
    } else if (e.title_message > 0) {
        MessageText m{};
        msg_get_text(e.title_message, &m);
        std::strncpy(title, reinterpret_cast<const char*>(m.text), kTitleBytes - 1);
    } else {
        std::strncpy(title, e.name, kTitleBytes - 1);
    }
    // strncpy writes no terminating zero when the source fills the count, so the end is set here
    // whichever branch was taken.
    title[kTitleBytes - 1] = 0;
    std::strcpy(text, title);
}

// Members stand directly behind their head row, so walking back finds the group: from row 18 the
// steps are 17, 16 and then 15, "Accelerometer". The order of rows in the catalogue therefore
// carries meaning. The walk is right only for a member row; a stand-alone probe would be given the
// head of some earlier group, which is why callers test DLOG_PROBE_MEMBER first.
int head_of(int index) {
    for (int i = index; i >= 0; --i) {
        if ((kCatalogue[i].flags & DLOG_PROBE_HEAD) != 0) return i;
    }
    // Reached when no head stands at or before the row; row 0 keeps the result a valid index.
    return 0;
}

}  // namespace

// An index outside the table gives the row at which the code searches stop, so the reference is
// valid for every index. It points into the constant table and stays good for the whole run.
const DlogProbeEntry& dlog_probe_entry(int index) {
    if (index < 0 || index >= DLOG_CATALOGUE_SIZE) return kCatalogue[DLOG_CATALOGUE_SEARCHED];
    return kCatalogue[index];
}

// The first matching row wins, which matters because some codes occur more than once: 102 stands
// in rows 6, 55, 157 and 160, and the answer is 6. Names, units and ranges looked up by that code
// therefore come from row 6, and the differing range in row 55 can be reached only by its index.
// The result is -1 when no searched row has the code.
int dlog_probe_find(int32_t code) {
    // Head rows mostly carry code 0, so without this test a code of 0 would match row 1 as if it
    // were a probe.
    if (code <= 0) return -1;
    for (int i = 0; i < DLOG_CATALOGUE_SEARCHED; ++i) {
        if (kCatalogue[i].code == code) return i;
    }
    return -1;
}

// Tells for which codes the slope and intercept integers count millionths instead of
// ten-thousandths. Codes 322 and 323 both store the slope 781250: for 322 it means 78.125 (mA),
// for 323 it means 0.78125 (A). A new row with six-decimal figures must have its code added here,
// or its readings come out a hundred times too large.
bool dlog_probe_fine_scale(int32_t code) {
    return code == 323 || code == 334 || (code >= 364 && code <= 368) ||
           (code >= 370 && code <= 373);
}

DlogProbeList dlog_probe_list(int kind) {
    // The limits must follow the size of kLists, which has entries 0 to 9. Any other kind gets the
    // empty entry 0.
    if (kind < 1 || kind > 9) return kLists[0];
    return kLists[kind];
}

// Adds the name to text and returns 1, or adds "None" and returns 0 when the code is neither in
// the catalogue nor a readable custom probe. The order is the special 6-pin code, the catalogue,
// then storage, so storage is read only for a code the table lacks. as_display affects custom
// names alone; catalogue names are added as they stand.
int dlog_probe_name(int32_t code, char* text, int as_display) {
    if (code == DLOG_CODE_VOLTAGE_6PIN) {
        append(text, kVoltage6pin);
        return 1;
    }
    const int i = dlog_probe_find(code);
    if (i >= 0) {
        const DlogProbeEntry& e = kCatalogue[i];
        // A member is called by its group: code 7 sits in row 2, whose own name is just the unit,
        // so the name added is "Temperature" from row 1. A stand-alone probe such as code 2 uses
        // its own name, "Voltage".
        append(text, (e.flags & DLOG_PROBE_MEMBER) != 0 ? kCatalogue[head_of(i)].name : e.name);
        return 1;
    }
    DlogProbeRecord probe{};
    if (!custom(code, probe)) {
        append(text, kNone);
        return 0;
    }
    if (as_display != 0) {
        // The width passed is the count of characters, not bytes, so a name with multi-byte
        // characters is not given too many columns.
        display_text(probe.name, text,
                     str_char_count(reinterpret_cast<const uint8_t*>(probe.name)));
    } else {
        append(text, probe.name);
    }
    return 1;
}

// Adds the unit to text, with the same results as dlog_probe_name: 1 when the code is known, 0
// with "None" when it is not. Known does not mean that something was added, since probes such as
// the photogate, code 30, have an empty unit.
int dlog_probe_unit(char* text, int32_t code, int cut) {
    if (code == DLOG_CODE_VOLTAGE_6PIN) {
        append(text, "V");
        return 1;
    }
    const int i = dlog_probe_find(code);
    if (i >= 0) {
        // The unit comes from the probe's own row and not from its head, because the members of a
        // group differ in exactly this: codes 7 and 8 share a name but not a unit.
        append(text, kCatalogue[i].unit);
        return 1;
    }
    DlogProbeRecord probe{};
    if (!custom(code, probe)) {
        append(text, kNone);
        return 0;
    }
    if (cut != 0) {
        // Limits a custom unit to 8 columns of display text; with cut at 0 the stored text is
        // added whole.
        display_text(probe.unit, text, 8);
    } else {
        append(text, probe.unit);
    }
    return 1;
}

// Leaves out untouched when the code is not in the catalogue, so the caller must set a default
// first.
void dlog_probe_warmup_table(int32_t code, int32_t& out) {
    const int i = dlog_probe_find(code);
    if (i >= 0) out = kCatalogue[i].warm_up;
}

// A custom probe brings its own warm-up time from storage and a catalogue probe takes it from its
// row, such as 90 for code 79. A custom probe that cannot be read, or a code without a row, counts
// as 0, that is no waiting.
int32_t dlog_probe_warmup(int32_t code) {
    if (dlog_is_custom_code(code)) {
        DlogProbeRecord probe{};
        return custom(code, probe) ? probe.warm_up : 0;
    }
    int32_t seconds = 0;
    dlog_probe_warmup_table(code, seconds);
    return seconds;
}

// The channels warm up side by side, so the longest time is enough and the times are not added:
// with codes 79, 15 and 2 on the three channels the times are 90, 30 and 0, and the result is 90.
// The loop relies on the positions CH1 to CH3 being consecutive.
int32_t dlog_setup_warmup(const DlogSetupRecord& setup) {
    int32_t most = 0;
    for (int p = DLOG_POS_CH1; p <= DLOG_POS_CH3; ++p) {
        const int32_t w = dlog_probe_warmup(setup.sensor[p]);
        if (w > most) most = w;
    }
    return most;
}

// The result says what to do with a raw reading: 1 means apply slope and intercept, 2 means use
// the reading as it is, 0 means the code is unknown. The two outputs are reliably set only with 1.
// With 2 they are either 1 and 0 or left as they were, and with 0 they are left alone. Note the
// order of arguments, with the intercept first.
int dlog_probe_calibration(BcdNumber& intercept_out, int32_t code, BcdNumber& slope_out) {
    const int i = dlog_probe_find(code);
    if (i >= 0) {
        const DlogProbeEntry& e = kCatalogue[i];
        // A slope of 0 marks a row without a linear conversion, such as code 7. Applying it would
        // turn every reading into the intercept, so the caller is told to keep the reading.
        if (e.slope == 0) return 2;
        const int scale = dlog_probe_fine_scale(code) ? 6 : 4;
        // Code 24 has -49000 and 122500 at four decimals, giving slope -4.9 and intercept 12.25,
        // so a reading of 2.5 comes out as 0.
        slope_out = scaled(e.slope, scale);
        intercept_out = scaled(e.intercept, scale);
        return 1;
    }
    if (code == DLOG_CODE_VOLTAGE_6PIN) {
        // Slope 1 and intercept 0 leave a reading unchanged, so a caller that uses the outputs
        // despite the 2 still gets the raw value.
        slope_out = scaled(1, 0);
        intercept_out = scaled(0, 0);
        return 2;
    }
    // From here on the code has no catalogue row. Below the custom range it is unknown, and the
    // outputs stay untouched.
    if (code < DLOG_ID_PROBE) return 0;
    DlogProbeRecord probe{};
    if (custom(code, probe)) {
        slope_out = probe.slope;
        intercept_out = probe.intercept;
        return 1;
    }
    // The code lies in the custom range but its item is missing or unreadable; readings then pass
    // through unchanged rather than failing.
    slope_out = scaled(1, 0);
    intercept_out = scaled(0, 0);
    return 2;
}

// Computes intercept + slope * raw and rounds it. For code 76 the slope is 58.341 and the
// intercept -53.073, so a raw 2 gives 116.682 - 53.073 = 63.609. The raw number is read before out
// is written, so both may be the same object.
void dlog_calibrate_value(const BcdNumber& raw, int32_t code, BcdNumber& out) {
    BcdNumber slope{};
    BcdNumber intercept{};
    // Both 0 and 2 end here: without a usable conversion the reading is copied as it is, without
    // rounding.
    if (dlog_probe_calibration(intercept, code, slope) != 1) {
        out = raw;
        return;
    }
    BcdNumber product{};
    number_binop(raw, product, NUMOP_MUL, slope);
    BcdNumber sum{};
    number_binop(intercept, sum, NUMOP_ADD, product);
    // The rounding comes last, on the finished sum; rounding the product first would lose digits
    // when the intercept nearly cancels it.
    number_round_digits_stored(sum, kPrecision, out);
}

// Gives the lowest and highest value a probe can show and returns 0, or an error code when one of
// them is an error number. Both outputs are written in every case, also when an error is returned.
// Note that the high end comes first in the arguments.
int dlog_probe_range(BcdNumber& high_out, BcdNumber& low_out, int32_t code) {
    const int i = dlog_probe_find(code);
    if (i >= 0) {
        // Catalogue ranges are stored in hundredths, whatever the scale of the slope: code 7 has
        // -2000 and 13000, which means -20 to 130.
        high_out = scaled(kCatalogue[i].high, 2);
        low_out = scaled(kCatalogue[i].low, 2);
    } else if (code >= DLOG_ID_PROBE || code == DLOG_CODE_VOLTAGE_6PIN) {
        DlogProbeRecord probe{};
        const bool found = code >= DLOG_ID_PROBE && custom(code, probe);
        // Type 2 is an input of -10 to 10; other types, and a custom probe that cannot be read,
        // are taken as 0 to 5.
        const bool wide = found && probe.type == 2;
        BcdNumber a{};
        BcdNumber b{};
        // The range of a custom probe is not stored for use here but worked out by sending both
        // ends of its input through its own calibration. The 6-pin code has no conversion, so its
        // range stays 0 to 5.
        dlog_calibrate_value(scaled(wide ? -10 : 0, 0), code, a);
        dlog_calibrate_value(scaled(wide ? 10 : 5, 0), code, b);
        // A negative slope turns the ends around: with slope -4.9 and intercept 12.25, the input 0
        // gives 12.25 and the input 5 gives -12.25. The swap keeps low_out at or below high_out.
        const bool swap = gnum_gt(a, b);
        high_out = swap ? a : b;
        low_out = swap ? b : a;
    } else {
        // An unknown code below the custom range gets the plain input span, 0 to 5.
        high_out = scaled(5, 0);
        low_out = scaled(0, 0);
    }
    // A custom calibration can overflow or hold an error, and that result arrives here as an error
    // number whose code is in byte 1. The high end is tested first, so its code is returned when
    // both ends fail.
    if (number_is_error(high_out) && high_out.bytes[1] != 0) return high_out.bytes[1];
    if (number_is_error(low_out) && low_out.bytes[1] != 0) return low_out.bytes[1];
    return 0;
}

// Returns -1 both for a code below the custom range and for a custom probe that cannot be read, so
// a caller cannot tell these two apart.
int dlog_custom_input_kind(int32_t code) {
    DlogProbeRecord probe{};
    return custom(code, probe) ? probe.type : -1;
}

// The catalogue codes whose input type is 2 rather than 1. The catalogue rows do not carry this,
// so a new row with the wide input must be listed here too. Custom probes keep their type in their
// own record, which dlog_custom_input_kind reads.
bool dlog_is_wide_input(int32_t code) {
    switch (code) {
        case 300:
        case 301:
        case 322:
        case 323:
        case 348:
        case 355:
            return true;
        default:
            return false;
    }
}

// Uses the same numbers as the type field of a custom probe, where dlog_probe_range takes 2 as -10
// to 10. This lets dlog_probe_record_fill store the result directly.
int32_t dlog_probe_input_type(int32_t code) {
    return dlog_is_wide_input(code) ? 2 : 1;
}

// Unlike dlog_probe_name, this replaces the text and titles a probe by its own row, not by its
// head. The result is 0 with an empty text when the code is unknown. Text needs room for
// kTitleBytes bytes for a catalogue probe.
int dlog_probe_title(char* text, int32_t code, int32_t smoothing) {
    // Needed because display_text adds to the text instead of replacing it; it also leaves an
    // empty string when the code is unknown.
    text[0] = 0;
    const int i = dlog_probe_find(code);
    if (i < 0) {
        DlogProbeRecord probe{};
        if (code == DLOG_CODE_VOLTAGE_6PIN) {
            std::strcpy(text, kVoltage6pin);
            return 1;
        }
        if (!custom(code, probe)) return 0;
        display_text(probe.name, text, 16);
        return 1;
    }
    record_title(kCatalogue[i], text);
    // The suffix is added only if it fits whole with the terminating zero. For code 102 the title
    // is "Motion", so 6 + 7 = 13 is below 21 and the result is "Motion-Smooth".
    if ((code == kMotionMeters || code == kMotionFeet) && smoothing == kSmoothing &&
        std::strlen(text) + std::strlen(kSmooth) < kTitleBytes) {
        append(text, kSmooth);
    }
    return 1;
}

// Gives the title of the group a member belongs to: code 7 leads from row 2 to its head, row 1,
// and the title "Temperature". Returns 0 and leaves text alone for a code that is no member, such
// as 2. The loop is separate from dlog_probe_find because it skips rows that match the code
// without being members; it starts at 1 because a member needs a head before it.
int dlog_probe_group_title(int32_t code, char* text) {
    for (int i = 1; i < DLOG_CATALOGUE_SEARCHED; ++i) {
        const DlogProbeEntry& e = kCatalogue[i];
        if (e.code != code || (e.flags & DLOG_PROBE_MEMBER) == 0) continue;
        record_title(kCatalogue[head_of(i)], text);
        return 1;
    }
    return 0;
}

// Builds a full probe record from a code, so that a catalogue probe can be handled like a custom
// one. Returns 0 with the record unchanged when the code is unknown. For a row with slope 0, such
// as code 2, dlog_probe_calibration sets neither slope nor intercept, so the record keeps what the
// caller had put there; pass one that is already initialised.
int dlog_probe_record_fill(DlogProbeRecord& record, int32_t code, int32_t smoothing) {
    const int i = dlog_probe_find(code);
    if (i < 0 && code != DLOG_CODE_VOLTAGE_6PIN) {
        DlogProbeRecord probe{};
        if (!custom(code, probe)) return 0;
        // A custom probe is copied whole, with its own type and base sensor, and smoothing has no
        // effect on it.
        record = probe;
        return 1;
    }
    char title[DLOG_TEXT_ROOM] = {};
    (void)dlog_probe_title(title, code, smoothing);
    // The whole field is cleared first so that no bytes of an earlier, longer name stay behind the
    // new one. Copying one byte less than the field holds then leaves a terminating zero. The unit
    // below is handled the same way.
    std::memset(record.name, 0, sizeof record.name);
    std::strncpy(record.name, title, sizeof record.name - 1);
    // Starts as an empty string because dlog_probe_unit adds to its text.
    char unit[DLOG_TEXT_ROOM] = {};
    (void)dlog_probe_unit(unit, code, 0);
    std::memset(record.unit, 0, sizeof record.unit);
    std::strncpy(record.unit, unit, sizeof record.unit - 1);
    (void)dlog_probe_calibration(record.intercept, code, record.slope);
    // The 6-pin code comes this far with i at -1, so the table must not be indexed for it; its
    // warm-up is 0.
    record.warm_up = i >= 0 ? kCatalogue[i].warm_up : 0;
    (void)dlog_probe_range(record.range_high, record.range_low, code);
    record.type = dlog_probe_input_type(code);
    record.base_sensor = code;
    return 1;
}
