# fish completion for fluffyscan

# The program takes an option's value only in the same word ("--ascii=PATH"), so the options are offered
# with their "=", and values only after it.
function __fluffyscan_value_of -a option
    string match -q -- "--$option=*" (commandline -ct)
end

# File names after "--ascii=". The program reads every "~" as /home/ followed by the output of whoami, not
# as $HOME, so names are looked up there; the reply keeps the word as typed.
function __fluffyscan_logo_files
    set -l typed (string replace -- '--ascii=' '' (commandline -ct))
    set -l look $typed
    if string match -q -- '*~*' $typed
        set -l user (whoami 2>/dev/null </dev/null | string join '')
        set look (string replace -a -- '~' "/home/$user" $typed)
    end
    for f in (__fish_complete_path $look | string replace -r -- '\t.*' '')
        printf '%s%s\n' $typed (string sub -s (math (string length -- $look) + 1) -- $f)
    end
end

# Picture files (and folders) after "--image=", whose "~/" is $HOME's, as fish itself reads it.
function __fluffyscan_picture_files
    set -l typed (string replace -- '--image=' '' (commandline -ct))
    for f in (__fish_complete_path $typed | string replace -r -- '\t.*' '')
        if string match -q -- '*/' $f; or string match -qri -- '\.(png|jpe?g|gif|webp)$' $f
            printf '%s\n' $f
        end
    end
end

complete -c fluffyscan -f
complete -c fluffyscan -n 'not string match -q -- "--*=*" (commandline -ct)' -a '
    --ascii=\t"a text file as the logo"
    --distro=\t"the art and picture of a distribution id"
    --nouwu\t"no uwu transform"
    --usepng\t"picture mode"
    --picture=\t"the picture protocol, with --usepng"
    --image=\t"a picture file of your own, in picture mode"
    --picture-size=\t"the picture area in cells, COLSxROWS"
    --noascii\t"no built-in art"
    --nocolor\t"colour names select nothing"
    --json\t"the facts as one JSON object"
    --check\t"check the layout file and the colour table"'
complete -c fluffyscan -n '__fluffyscan_value_of ascii' -l ascii -x -a '(__fluffyscan_logo_files)'
complete -c fluffyscan -n '__fluffyscan_value_of distro' -l distro -x -a 'Alpine alpine arch quib ubuntu' -d 'distribution id'
complete -c fluffyscan -n '__fluffyscan_value_of image' -l image -x -a '(__fluffyscan_picture_files)'
complete -c fluffyscan -n '__fluffyscan_value_of picture-size' -l picture-size -x -a '12x12' -d 'COLSxROWS, at most 100x50'
complete -c fluffyscan -n '__fluffyscan_value_of picture' -l picture -x -a 'auto kitty sixel iterm2 symbols none' -d 'picture protocol'
