# bash completion for quorvante-tool: the command, then that command's
# options and file names. Installed as
# share/bash-completion/completions/quorvante-tool, where bash-completion
# loads it on the first Tab after the command's name.
#
# One case per command: `options` lists its options; an option that takes a
# value also goes in `valued`, and in `file_valued` when that value is a
# file name (completed as one; other values are left to the user).

_quorvante_tool_files()
{
    if declare -F _filedir >/dev/null; then
        _filedir
    else
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

_quorvante_tool()
{
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -n = || return
    else
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
    fi
    COMPREPLY=()

    local commands="import export png help"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    local options valued="" file_valued=""
    case ${words[1]} in
        import)
            options="--no-breadth --century --sort --force --help"
            ;;
        export)
            options="--force --help"
            ;;
        png)
            options="--native --force --help"
            ;;
        help)
            ((cword == 2)) && COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            return
            ;;
        *)
            return
            ;;
    esac

    # After "--" every word is a file name.
    local i
    for ((i = 2; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _quorvante_tool_files
            return
        fi
    done

    if [[ " $file_valued " == *" $prev "* ]]; then
        _quorvante_tool_files
        return
    fi
    [[ " $valued " == *" $prev "* ]] && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        _quorvante_tool_files
    fi
} &&
    complete -F _quorvante_tool quorvante-tool
