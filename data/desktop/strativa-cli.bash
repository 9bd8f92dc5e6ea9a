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

    # Files matching a pattern, or any file where bash-completion's _filedir is missing.
    _strativa_cli_files()
    {
        _filedir "$1" 2>/dev/null || COMPREPLY=($(compgen -f -- "$cur"))
    }
    # Words from a plain list.
    _strativa_cli_pick()
    {
        COMPREPLY=($(compgen -W "$1" -- "$cur"))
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
        _strativa_cli_pick "$commands --help --version"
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
            _strativa_cli_files sqlite
            return ;;
        --from)
            # import reads a folder; copy reads a database
            if [[ $command == copy ]]; then
                _strativa_cli_files sqlite
            else
                _filedir -d 2>/dev/null || COMPREPLY=($(compgen -d -- "$cur"))
            fi
            return ;;
        --to)
            _strativa_cli_files sqlite
            return ;;
        --output)
            if [[ $command == refs ]]; then
                _strativa_cli_files '@(bib|ris|json)'
            else
                _strativa_cli_files '@(xlsx|csv|json)'
            fi
            return ;;
        --table)
            _strativa_cli_words "$tables"
            return ;;
        --what)
            _strativa_cli_words "$exports"
            return ;;
        --parameter)
            _strativa_cli_pick "HC PO SY SS"
            return ;;
        --field)
            _strativa_cli_pick "dispersivity distance viscosity density solubility logkow vapourpressure henry"
            return ;;
        --mean)
            _strativa_cli_pick "arithmetic geometric logarithmic"
            return ;;
        --format)
            if [[ $command == set ]]; then
                _strativa_cli_pick "text json csv md"
            elif [[ $command == refs ]]; then
                _strativa_cli_pick "bibtex ris csl-json"
            else
                _strativa_cli_pick "text csv json"
            fi
            return ;;
        --statistic)
            _strativa_cli_pick "arithmetic geometric logarithmic median minimum maximum row"
            return ;;
        --bibliography)
            _strativa_cli_pick "citations bibtex ris"
            return ;;
        --type)
            _strativa_cli_pick "SP AD DI HL DW PP"
            return ;;
        --unit)
            local IFS=$'\n'
            _strativa_cli_pick "$(_strativa_cli_units)"
            return ;;
        --chemical | --material | --like | --width | --row | --value | --note | --comments)
            return ;;
    esac

    local options
    case $command in
        convert)
            if [[ $cur != -* ]] && ((cword - i >= 2)); then
                local IFS=$'\n'
                _strativa_cli_pick "$(_strativa_cli_units)"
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
                _strativa_cli_pick "list new show add calc check update export remove rename delete"
                return
            fi
            options="--db --table --chemical --material --parameter --field --unit --statistic --row --kind --origin --condition --value --note --comments --format --json --bibliography --help" ;;
        refs)
            if ((cword - i == 1)); then
                _strativa_cli_pick "import export --help"
                return
            fi
            if [[ $cur != -* && ${words[i+1]} == import ]]; then
                _strativa_cli_files '@(bib|ris|json)'
                return
            fi
            options="--db --type --format --output --id --table --chemical --material --parameter --kind --origin --condition --help" ;;
        help)
            _strativa_cli_pick "$commands"
            return ;;
        *) return ;;
    esac
    _strativa_cli_pick "$options"
} &&
    complete -F _strativa_cli strativa-cli

# ex: filetype=sh
