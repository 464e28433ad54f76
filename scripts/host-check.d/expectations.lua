-- What the build says a product should show in a host: its parameters, read from the LV2 bundle's
-- description, and its factory presets, read from the preset files the build writes for hosts.
-- Plain Lua: nothing here needs Ardour.
local block = require ("state-block")

local expectations = {}

local function read_file (path)
	local file = assert (io.open (path, "rb"))
	local text = file:read ("a")
	file:close ()
	return text
end

local function unescape_turtle (text)
	return (text:gsub ("\\(.)", "%1"))
end

-- The parameters as dsp.ttl lists them, in its order, either as patch properties:
--   plug:heat  a lv2:Parameter ; rdfs:label "Tape" ; lv2:default 0 ; lv2:minimum 0 ; lv2:maximum 1 .
-- or as input control ports: [ a lv2:InputPort , lv2:ControlPort ; lv2:symbol "heat" ;
-- lv2:name "Tape" ; lv2:default 0 ; ... ], ports with a designation (the host's bypass) left out.
-- Both formats name a parameter the same, so the label finds it among a VST3's parameters too.
local function parameter_of (id, label, body)
	return {
		id = id,
		label = unescape_turtle (label),
		default = tonumber (body:match ("lv2:default ([%d%.eE+-]+)")),
		min = tonumber (body:match ("lv2:minimum ([%d%.eE+-]+)")),
		max = tonumber (body:match ("lv2:maximum ([%d%.eE+-]+)")),
		toggled = body:find ("lv2:toggled", 1, true) ~= nil,
	}
end

function expectations.parameters (dsp_ttl)
	local text = read_file (dsp_ttl)
	local list = {}
	for id, body in text:gmatch ("\nplug:([%w_]+)\n\ta lv2:Parameter ;(.-) %.\n") do
		list[#list + 1] = parameter_of (id, body:match ('rdfs:label "(.-)" ;'), body)
	end
	for body in text:gmatch ("%b[]") do
		local id = body:match ('lv2:symbol "([%w_]+)"')
		if id and body:find ("lv2:InputPort", 1, true) and body:find ("lv2:ControlPort", 1, true)
			and not body:find ("lv2:designation", 1, true) then
			list[#list + 1] = parameter_of (id, body:match ('lv2:name "(.-)"'), body)
		end
	end
	return list
end

local function by_name (a, b)
	return a.name < b.name
end

-- Each .vstpreset is a preset container holding the processor's state as its component state.
function expectations.vst3_presets (paths)
	local presets = {}
	for _, path in ipairs (paths) do
		presets[#presets + 1] = {
			name = path:match ("([^/]+)%.vstpreset$"),
			values = block.values (block.vst3_component_state (read_file (path))),
		}
	end
	table.sort (presets, by_name)
	return presets
end

-- presets.ttl: one "a pset:Preset" block a preset, its state the framework's base64 of the
-- processor's state.
function expectations.lv2_presets (presets_ttl)
	local presets = {}
	for body in read_file (presets_ttl):gmatch ("a pset:Preset ;(.-)\t%] %.\n") do
		presets[#presets + 1] = {
			name = unescape_turtle (body:match ('rdfs:label "(.-)" ;\n')),
			values = block.values (block.decode_framework_base64 (body:match ('StateString> "([^"]*)"'))),
		}
	end
	table.sort (presets, by_name)
	return presets
end

function expectations.defaults (parameters)
	local values = {}
	for _, parameter in ipairs (parameters) do
		values[parameter.id] = parameter.default
	end
	return values
end

return expectations
