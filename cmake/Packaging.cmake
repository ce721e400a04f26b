# Installation of the manual page and completions, and CPack settings.
