#pragma once

// Waits with the busy indication on (routine codes 10001 and 10000).
void waitWithBusyIndication(int millisekunden);
