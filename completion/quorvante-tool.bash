# bash completion for quorvante-tool: the command, then that command's
# options and file names. Installed as
# share/bash-completion/completions/quorvante-tool, where bash-completion
# loads it on the first Tab after the command's name.
#
# One case per command: `options` lists its options; an option that takes a
# value also goes in `valued`, and in `file_valued` when that value is a
# file name (completed as one). The separators are offered after
# --separator, the indicator numbers of the chart menu as the first word
# after series and chart; other values are left to the user.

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

    local commands="import append export png series chart help"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    # What import and append read from a CSV file; series and chart share
    # the chart's answers, set-up and days.
    local csv="--separator --decimal-comma --columns --column --date-format"
    csv+=" --breadth --breadth-date-format --no-breadth --sort --in-2000s --strict --century"
    local csv_valued="--separator --columns --column --date-format --breadth --breadth-date-format"
    # The indicators of the chart menu (19 and 25 are not on it).
    local indicators="1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 20 21 22 23 24 26 27"
    local chart="--answers --answer --average --centre --envelope --days-back"
    chart+=" --from --to --list --ratio-adjusted --start"
    local chart_valued="--answers --answer --average --envelope --days-back"
    chart_valued+=" --from --to --start"
    # The breadth lines taken by name in place of an indicator number.
    local lines="ad-line mcclellan summation zweig"

    local options valued="" file_valued=""
    case ${words[1]} in
        import)
            options="$csv --from --to --force --quiet --help"
            valued="$csv_valued --from --to"
            file_valued="--breadth"
            ;;
        append)
            options="$csv --from --to --replace --quiet --help"
            valued="$csv_valued --from --to"
            file_valued="--breadth"
            ;;
        export)
            options="--from --to --in-2000s --force --quiet --help"
            valued="--from --to"
            ;;
        png)
            options="--native --force --quiet --help"
            ;;
        series)
            options="--output --digits --lead-in $chart --force --quiet --help"
            valued="-o --output --digits $chart_valued"
            file_valued="-o --output"
            ;;
        chart)
            options="--output --png --scale --svg --size --line-width --light $chart --force --quiet --help"
            valued="-o --output --scale --size --line-width $chart_valued"
            file_valued="-o --output"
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
    if [[ $prev == --separator ]]; then
        COMPREPLY=($(compgen -W ", comma semicolon tab" -- "$cur"))
        return
    fi
    [[ " $valued " == *" $prev "* ]] && return

    # series and chart: the indicator number or line name comes before the
    # data file.
    if [[ ${words[1]} == series || ${words[1]} == chart ]] && [[ $cur != -* ]]; then
        local numbered=""
        for ((i = 2; i < cword; i++)); do
            if [[ ${words[i]} == -* ]]; then
                [[ " $valued " == *" ${words[i]} "* ]] && ((i++))
            else
                numbered=yes
            fi
        done
        if [[ -z $numbered ]]; then
            COMPREPLY=($(compgen -W "$indicators $lines" -- "$cur"))
            return
        fi
    fi

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        _quorvante_tool_files
    fi
} &&
    complete -F _quorvante_tool quorvante-tool
