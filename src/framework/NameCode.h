/*
 * Holds the strings and numbers that code shares with content and with saved settings. The members
 * are inline statics, so the header can define them and the whole program uses one object for
 * each. Nothing here checks a value: a misspelled name shows up as a search that finds nothing or
 * a saved key that reads as absent. DataManager, for one, takes its record key from here.
 */
#pragma once
// Every string by which the game finds things outside its code (child names, tags, pool keys,
// saved keys and suffixes, UI names, animation parameters, sounds) and the layer numbers. The
// values must match the content files and the keys earlier runs stored.

#include <string>

// Several constants hold equal text for different uses, such as PoolCustomer and Customer, or
// SCount and UICount. Change the constant that belongs to the use at hand, since its twin does not
// follow.
class NameCode {
public:
    // Pool keys: the names of the templates the pools copy.
    static inline const std::string PoolCoin = "Coin";
    static inline const std::string PoolUICoin = "UICoin";
    static inline const std::string PoolUIMoney = "UIMoney";
    static inline const std::string PoolMoney = "Money";
    static inline const std::string PoolUIFallMoney = "UIFallMoney";
    // The same text as the tag Customer below; this one names a pool template, so the two can
    // change separately.
    static inline const std::string PoolCustomer = "Customer";

    // Names of scene objects.
    static inline const std::string Scene_Excessive = "ExcessiveScene";
    // Names are compared character for character in SearchUtils, so "WSJoystick" and "WsJoystick"
    // would be two different objects.
    static inline const std::string ObjWSJoystick = "WSJoystick";
    static inline const std::string BarberStartPos = "BarberStartPos";
    static inline const std::string BarberEndPos = "BarberEndPos";
    static inline const std::string CustomerAtChairPos = "CustomerAtChairPos";
    static inline const std::string Label_Man = "Label_Man";
    static inline const std::string Label_Woman = "Label_Woman";
    // This is the name of a scene object, not one of the sound names further down that
    // Sounds::Play takes.
    static inline const std::string ServiceSound = "ServiceSound";

    // Short words.
    static inline const std::string PIsEnable = "IsEnable";
    static inline const std::string PCost = "Cost";
    static inline const std::string PStep = "Step";
    static inline const std::string SMelt = "Melt";
    static inline const std::string SShatter = "Shatter";
    static inline const std::string SSum = "Sum";
    // UICount below holds the same word as the name of a UI object.
    static inline const std::string SCount = "Count";

    // Tags.
    static inline const std::string Player = "Player";
    static inline const std::string Customer = "Customer";
    // The tag has a capital L, while the sound SoundUnlock is all lower case; the two strings are
    // not interchangeable.
    static inline const std::string UnLock = "UnLock";
    static inline const std::string Barber = "Barber";
    static inline const std::string NextLevel = "NextLevel";

    // Layer numbers.
    static constexpr int LayerDefault = 0;
    static constexpr int LayerTransparentFX = 1;
    static constexpr int LayerIgnoreRaycast = 2;
    // These are plain layer indices and not bit masks: as a mask, layer 3 would be 1 << 3, which
    // is 8.
    static constexpr int LayerGround = 3;
    static constexpr int LayerWater = 4;
    static constexpr int LayerUI = 5;

    // Saved keys and key suffixes.
    static inline const std::string LevelNum = "LevelNum";
    static inline const std::string PreCameraTarget = "CameraTarget";
    // DataManager uses this as a complete key: the whole game record is stored under it as JSON
    // text.
    static inline const std::string PreData = "Data";
    // This key and the next are lower case, unlike their neighbours, and must stay so to find
    // stored settings.
    static inline const std::string PreSound = "sound";
    static inline const std::string PreVibrator = "vibrator";
    static inline const std::string TotalMoney = "TotalMoney";
    static inline const std::string UnLock_CurrentNeedMoney = "CurrentNeedMoney";
    static inline const std::string BarberCount = "BarberCount";

    // Sound names.
    static inline const std::string SoundCoin = "coin";
    static inline const std::string SoundEngine = "engine";
    static inline const std::string SoundPickup = "pickup";
    static inline const std::string SoundRecycle = "recycle";
    static inline const std::string SoundSmash = "smash";
    static inline const std::string SoundUpgrade = "upgrade";
    static inline const std::string SoundGlassbreak = "glassbreak";
    static inline const std::string SoundSelect = "select";
    static inline const std::string SoundWrong = "wrong";
    static inline const std::string SoundRight = "right";
    static inline const std::string SoundScissors = "scissors";
    static inline const std::string SoundWater = "water";
    static inline const std::string SoundPay = "pay";
    static inline const std::string SoundAngry = "angry";
    static inline const std::string SoundLeave = "leave";
    static inline const std::string SoundUnlock = "unlock";
    static inline const std::string SoundNotEnough = "not_enough";
    static inline const std::string SoundFanfare = "fanfare";
    static inline const std::string SoundButton = "button";
    static inline const std::string SoundMusic = "music";
    // Followed by the step 0 to SoundGateTickSteps - 1: the higher, the longer the hold.
    static inline const std::string SoundGateTick = "gate_tick_";
    // Raising this number calls for a sound under each added name: 10 steps would also need
    // "gate_tick_8" and "gate_tick_9".
    static constexpr int SoundGateTickSteps = 8;

    // Names of UI objects.
    static inline const std::string UISettingBtn = "SettingBtn";
    // The mixed case of "On" and "OFF" is part of the name, here and in UIVibrator.
    static inline const std::string UISound = "S-On-OFF";
    static inline const std::string UIVibrator = "V-On-OFF";
    static inline const std::string UIProcess = "Process";
    static inline const std::string UIUpgradeBtn = "UpgradeBtn";
    static inline const std::string UICloseBtn = "CloseBtn";
    static inline const std::string UINeedGoodsTips = "NeedGoodsTips";
    static inline const std::string UIGoodsIcon = "GoodsIcon";
    static inline const std::string UIGoodsCount = "GoodsCount";
    static inline const std::string UICoinCount = "CoinCount";
    static inline const std::string UIMilkCount = "MilkCount";
    static inline const std::string UIMoneyIcon = "MoneyIcon";
    static inline const std::string UIMoneyCount = "MoneyCount";
    static inline const std::string UICount = "Count";
    static inline const std::string UIImage = "Image";
    static inline const std::string UIImgTips = "ImgTips";
    static inline const std::string UITextTips = "TextTips";
    // Equal to UICloseBtn, so a search by this name must start below the right panel to find the
    // right button.
    static inline const std::string ShopPan_CloseBtn = "CloseBtn";
    static inline const std::string ShopPan_SpeedBtn = "Speed_Btn";
    // The value ends in "_Btn" although the constant's name does not; the same holds for
    // ShopPan_Tools.
    static inline const std::string ShopPan_Capacity = "Capacity_Btn";
    static inline const std::string ShopPan_Tools = "Tools_Btn";

    // Boolean parameters of the customers' and barbers' animators.
    static inline const std::string Ani_Walk = "Walk";
    static inline const std::string Ani_Sit = "Sit";
    // Men and women have separate anger parameters, while Walk, Sit and Lie have one name each.
    static inline const std::string Ani_Anger_Man = "Anger_Man";
    static inline const std::string Ani_Anger_Woman = "Anger_Woman";
    static inline const std::string Ani_Lie = "Lie";
};
