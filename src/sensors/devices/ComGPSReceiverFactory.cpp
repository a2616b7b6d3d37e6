#include "sensors/devices/ComGPSReceiverFactory.h"

#include "sensors/devices/ComGPSReceiver.h"

const char* const ComGPSReceiverFactory::name = "GPSReceiver (RS232)";

ComGPSReceiverFactory::ComGPSReceiverFactory(SensorManager* sensorManager)
    : ASerialReceiverFactory(sensorManager, L"/dev/ttyUSB0", ComGPSReceiver::supportedTypes()) {}

ISensor* ComGPSReceiverFactory::Create() {
    return new ComGPSReceiver(settings.device, settings.bufferSize, settings.timeoutMs, settings.baudRate,
                              SAMPLE_WINDOW, SAMPLE_RATE);
}
