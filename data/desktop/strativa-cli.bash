# bash completion for strativa-cli                               -*- shell-script -*-

_strativa_cli()
{
    local cur prev words cword
    _init_completion -n =: 2>/dev/null || {
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD-1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    }

    local commands="convert units items list average stats export new import copy set refs help"
    local tables="'Soil Properties' Adsorption Dispersivity Half-Life 'Drinking Water Standard' 'Chemical Properties'"
    local exports="$tables 'Material Editor' 'Chemical Editor' Reference"

    # The command is the first word that is not an option.
    local command="" i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    # Every unit text the program knows, from the program itself.
    _strativa_cli_units()
    {
        local cli=${words[0]}
        "$cli" units 2>/dev/null | sed -e 's/^[^:]*: //' -e 's/, /\n/g'
    }
    # Words from a list that may hold blanks, quoted for the command line.
    _strativa_cli_words()
    {
        local list=$1 word typed=${cur#[\"\']}
        local -a all
        eval "all=($list)"
        COMPREPLY=()
        for word in "${all[@]}"; do
            if [[ ${word,,} == "${typed,,}"* ]]; then
                COMPREPLY+=("$(printf '%q' "$word")")
            fi
        done
    }

    case $prev in
        --db)
            _filedir sqlite 2>/dev/null || COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --from)
            # import reads a folder; copy reads a database
            if [[ $command == copy ]]; then
                _filedir sqlite 2>/dev/null || COMPREPLY=($(compgen -f -- "$cur"))
            else
                _filedir -d 2>/dev/null || COMPREPLY=($(compgen -d -- "$cur"))
            fi
            return ;;
        --to)
            _filedir sqlite 2>/dev/null || COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --output)
            if [[ $command == refs ]]; then
                _filedir '@(bib|ris|json)' 2>/dev/null || COMPREPLY=($(compgen -f -- "$cur"))
            else
                _filedir '@(xlsx|csv|json)' 2>/dev/null || COMPREPLY=($(compgen -f -- "$cur"))
            fi
            return ;;
        --table)
            _strativa_cli_words "$tables"
            return ;;
        --what)
            _strativa_cli_words "$exports"
            return ;;
        --parameter)
            COMPREPLY=($(compgen -W "HC PO SY SS" -- "$cur"))
            return ;;
        --field)
            COMPREPLY=($(compgen -W "dispersivity distance viscosity density solubility logkow vapourpressure henry" -- "$cur"))
            return ;;
        --mean)
            COMPREPLY=($(compgen -W "arithmetic geometric logarithmic" -- "$cur"))
            return ;;
        --format)
            if [[ $command == set ]]; then
                COMPREPLY=($(compgen -W "text json csv md" -- "$cur"))
            elif [[ $command == refs ]]; then
                COMPREPLY=($(compgen -W "bibtex ris csl-json" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "text csv json" -- "$cur"))
            fi
            return ;;
        --statistic)
            COMPREPLY=($(compgen -W "arithmetic geometric logarithmic median minimum maximum row" -- "$cur"))
            return ;;
        --bibliography)
            COMPREPLY=($(compgen -W "citations bibtex ris" -- "$cur"))
            return ;;
        --type)
            COMPREPLY=($(compgen -W "SP AD DI HL DW PP" -- "$cur"))
            return ;;
        --unit)
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$(_strativa_cli_units)" -- "$cur"))
            return ;;
        --chemical | --material | --like | --width | --row | --value | --note | --comments)
            return ;;
    esac

    local options
    case $command in
        convert)
            if [[ $cur != -* ]] && ((cword - i >= 2)); then
                local IFS=$'\n'
                COMPREPLY=($(compgen -W "$(_strativa_cli_units)" -- "$cur"))
                return
            fi
            options="--help" ;;
        units) options="--help" ;;
        items) options="--db --table --chemical --material --parameter --like --format --help" ;;
        list) options="--db --table --chemical --material --parameter --like --format --width --long --help" ;;
        average) options="--db --table --chemical --material --parameter --field --mean --unit --json --help" ;;
        stats) options="--db --table --chemical --material --parameter --field --unit --json --help" ;;
        export) options="--db --what --table --output --format --help" ;;
        new) options="--db --empty --default --help" ;;
        import) options="--db --from --help" ;;
        copy) options="--from --to --replace --help" ;;
        set)
            if [[ $cur != -* ]] && ((cword - i == 1)); then
                COMPREPLY=($(compgen -W "list new show add calc check update export remove rename delete" -- "$cur"))
                return
            fi
            options="--db --table --chemical --material --parameter --field --unit --statistic --row --kind --origin --condition --value --note --comments --format --json --bibliography --help" ;;
        refs)
            if ((cword - i == 1)); then
                COMPREPLY=($(compgen -W "import export --help" -- "$cur"))
                return
            fi
            if [[ $cur != -* && ${words[i+1]} == import ]]; then
                _filedir '@(bib|ris|json)' 2>/dev/null || COMPREPLY=($(compgen -f -- "$cur"))
                return
            fi
            options="--db --type --format --output --id --table --chemical --material --parameter --kind --origin --condition --help" ;;
        help)
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
            return ;;
        *) return ;;
    esac
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
} &&
    complete -F _strativa_cli strativa-cli

# ex: filetype=sh
