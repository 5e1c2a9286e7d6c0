#pragma once
// The entries of the communication window's lists, in index order: ParGen.xml keeps a choice
// as its position. Both programs name the parameters' values with them.
inline constexpr const char* CAN_Baud_Items[] = {"10K", "20K", "50K", "62.5K", "100K",
                                                 "125K", "250K", "500K", "800K", "1000K"};
inline constexpr const char* CAN_HB_Type_Items[] = {"CAN 2.0A", "CAN 2.0B"};
inline constexpr const char* Modbus_Baud_Items[] = {"1200", "2400", "4800", "9600",
                                                    "19200", "38400", "57600", "115200"};
inline constexpr const char* Modbus_Parity_Items[] = {"NONE", "ODD", "EVEN"};
