#pragma once
// Where the programs keep their files: MASTER, PROJECTS, LANGUAGE, LOG and the settings file.
// One decision, asked by every program, so the configurator, the update tool and struttorc
// always agree.
#include <string>

struct Workspace {
    enum class Mode {
        Portable,  // beside the program (a build tree, a folder copied to a stick)
        Installed, // the user's data and config folders
        Chosen,    // --workspace DIR
    };
    Mode mode = Mode::Portable;
    std::string Dir;                 // MASTER, PROJECTS, LANGUAGE, LOG
    std::string Settings_Dir;        // Struttor.xml
    std::string Shared_Language_Dir; // languages shipped with the program when they are not in Dir; else empty
    // Why no workspace can be chosen (an installed program without a usable home folder), for
    // the user; empty when Dir is usable. Dir then still names the program's folder, which a
    // program that reads Problem never uses.
    std::string Problem;
};

// What the decision reads from the environment; Current_Environment() fills it, each platform
// in its own file (Workspace_Posix.cpp, Workspace_Windows.cpp).
struct Workspace_Environment {
    std::string home;            // HOME when absolute, else the account's home folder; may be empty
                                 // (Windows: the user's profile folder)
    std::string xdg_data_home;   // XDG_DATA_HOME as set (may be empty) (Windows: %LOCALAPPDATA%)
    std::string xdg_config_home; // XDG_CONFIG_HOME as set (may be empty) (Windows: %APPDATA%)
};
Workspace_Environment Current_Environment();

// The name of the programs' folder in the user's data and settings folders: "struttor" beside
// the other programs' in ~/.local/share and ~/.config, "Struttor" in %LOCALAPPDATA% and
// %APPDATA% on Windows.
const char* Workspace_Folder_Name();

// Where the workspace lives when --workspace does not say, in the words of the programs' help.
extern const char Workspace_Places_Help[];

// `chosen` (the --workspace value) wins when not empty: everything lives in it. Otherwise a
// program in an installed layout (<program_dir>/../share/struttor exists) or in a folder the
// user may not write uses $XDG_DATA_HOME/struttor (default ~/.local/share/struttor) and
// $XDG_CONFIG_HOME/struttor (default ~/.config/struttor); every other program is portable.
// The shipped languages: share/struttor/LANGUAGE of an installed layout, else the LANGUAGE
// folder beside the program when the workspace is elsewhere.
// Relative values of HOME and XDG_* are ignored; an installed program without an absolute
// home folder has no workspace (Problem says so).
Workspace Choose_Workspace(const std::string& program_dir, const std::string& chosen,
                           const Workspace_Environment& env);
Workspace Choose_Workspace(const std::string& program_dir, const std::string& chosen = {});

// The portable workspace of `program_dir`: everything beside the program.
Workspace Portable_Workspace(const std::string& program_dir);

// Whether the permission bits let this user write into `dir`, on a mount that is not
// read-only. Deliberately blind to root's power to write anyway: a folder made read-only
// means "not here" for root too. On Windows: whether a file can be made in `dir`, never for a
// folder under Program Files, which Windows keeps for installers even where an administrator
// may write.
bool Folder_Writable(const std::string& dir);

// Creates the workspace folder and the settings folder when missing (with their parents).
// False, with the reason in `error` (the folder and the system's reason), when either is not
// a folder afterwards; any path (too long, a loop of links, a folder that may not be
// entered) gives an answer, never an exception.
bool Create_Workspace_Folders(const Workspace& workspace, std::string* error = nullptr);

// "portable", "installed" or "chosen with --workspace", for texts that explain the choice.
const char* Mode_Name(Workspace::Mode mode);
